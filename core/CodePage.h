#pragma once
// The "system ANSI code page": a per-user setting (section "V50",
// value CodePage, default "WINDOWS-1254"). Texts are converted with iconv;
// characters the page cannot hold become "?".
#include <QByteArray>
#include <QString>

// The page in force (iconv name). Read from the settings on first use.
QString CodePageName();
// Overrides the page for this process (tests, start-up).
void SetCodePageName(const QString& iconvName);
// Forgets the page in force (and any override): the next use reads the
// settings again. Each test environment calls it.
void ResetCodePageCache();

QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& bytes);

// The page's real lead-byte test: always false under a single-byte page.
bool IsLeadByte(unsigned char byte);
