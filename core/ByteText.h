#pragma once
// Texts counted in bytes of the configured code page, and the space routines.
#include "core/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>

// Byte routines: lengths and cuts in bytes of the configured code page,
// 1-based; a cut two-byte character becomes one space. Counts past 32767
// throw AppError(ErrNo::Overflow).
int16_t ByteLen(const QString& text);
int16_t DbcsBoundary(const QString& text, int n);
QString ByteLeft(const QString& text, int n);
QString ByteMid(const QString& text, int start, int length);
QString ByteRight(const QString& text, int n);

// A line of code-page bytes that is cut many times by byte positions,
// converted once instead of once a cut: Mid(start, length) gives what
// ByteMid(FromAnsi(bytes), start, length) gives, overflows included. The
// bytes must outlive it.
class ByteLine {
public:
    explicit ByteLine(QByteArrayView bytes);
    ByteLine(const ByteLine&) = delete;
    ByteLine& operator=(const ByteLine&) = delete;
    QString Mid(int start, int length) const;

private:
    std::shared_ptr<const ByteChars> chars_; // set under a byte-by-byte page
    QByteArray converted_;                    // the round trip under any other page
    QByteArrayView bytes_;                    // what is cut: the line, or converted_
};

QString RemoveSpaces(const QString& text);
// Blanks off both ends; tabs and line breaks stay.
QString TrimBlanks(const QString& text);
QString SqueezeRightAlign(const QString& text);
QString DotsToUnderscores(const QString& text);
// A text read as a number the way the windows read entries and cells:
// leading blanks skipped, then an optional sign and digits; 0 without any.
long ValOf(const QString& text);
// The two lines of one message box, CR LF between them.
QString TwoLines(const QString& first, const QString& second);
