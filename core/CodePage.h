#pragma once
// The "system ANSI code page": a per-user setting (section "V50",
// value CodePage, default "WINDOWS-1254"). Texts are converted with iconv;
// characters the page cannot hold become "?".
#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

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

// The characters of a page that converts text byte by byte (no lead bytes,
// no shift states, no marks that combine with their neighbours), so that a
// text's bytes can be cut and read one by one: for each byte, the
// character that FromAnsi gives for it once it has been through ToAnsi
// ("?" for a byte the page leaves undefined). Null for any other page.
using ByteChars = std::array<char16_t, 256>;
std::shared_ptr<const ByteChars> SingleByteChars();
