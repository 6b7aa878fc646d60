// The byte-string routines and the space routines.
#include "core/ByteText.h"

#include "core/AppError.h"
#include "core/CodePage.h"

#include <limits>

namespace {

[[noreturn]] void throwOverflow()
{
    throw AppError(ErrNo::Overflow);
}

// Arguments are 16-bit counts; anything outside that range overflows.
int16_t checked16(long long value)
{
    if (value > std::numeric_limits<int16_t>::max() || value < std::numeric_limits<int16_t>::min())
        throwOverflow();
    return static_cast<int16_t>(value);
}

QByteArray ansiChecked(const QString& text)
{
    QByteArray bytes = ToAnsi(text);
    checked16(bytes.size());
    return bytes;
}

// What byte n (1-based) of bytes is: 0 the end of a one-byte character,
// 1 a lead byte whose second byte lies after n, 2 a second byte.
int16_t boundary(QByteArrayView bytes, int n)
{
    if (n > bytes.size())
        return 0;
    int i = 1;
    int16_t flag = 0;
    while (i <= n) {
        if (IsLeadByte(static_cast<unsigned char>(bytes[i - 1]))) {
            flag = 1;
            i += 2;
        } else {
            flag = 0;
            i += 1;
        }
    }
    if (flag == 1 && i - 1 == n)
        return 2;
    return flag;
}

// Bytes first..last (1-based, inclusive); empty when last < first.
QByteArray bytesBetween(QByteArrayView bytes, int first, int last)
{
    if (last < first)
        return {};
    return bytes.sliced(first - 1, last - first + 1).toByteArray();
}

} // namespace

int16_t ByteLen(const QString& text)
{
    return checked16(ToAnsi(text).size());
}

int16_t DbcsBoundary(const QString& text, int n)
{
    checked16(n);
    return boundary(ansiChecked(text), n);
}

QString ByteLeft(const QString& text, int n)
{
    checked16(n);
    if (text.isEmpty() || n < 1)
        return QString();
    const QByteArray bytes = ansiChecked(text);
    if (n >= bytes.size())
        return text;
    if (boundary(bytes, n) == 1)
        return FromAnsi(bytes.left(n - 1) + ' ');
    return FromAnsi(bytes.left(n));
}

QString ByteRight(const QString& text, int n)
{
    checked16(n);
    if (text.isEmpty() || n < 1)
        return QString();
    const QByteArray bytes = ansiChecked(text);
    const int len = static_cast<int>(bytes.size());
    if (n >= len)
        return text;
    const int s = len - n + 1;
    if (boundary(bytes, s) == 2)
        return FromAnsi(' ' + bytesBetween(bytes, s + 1, len));
    return FromAnsi(bytesBetween(bytes, s, len));
}

namespace {

// Where ByteMid cuts: the bytes first..last (1-based; none when last <
// first), with a space for a two-byte character cut at either edge.
struct MidCut {
    bool spaceBefore = false;
    int first = 0;
    int last = -1;
    bool spaceAfter = false;
};

// start and length are at least 1. Under a page without lead bytes no
// character can be cut, and the bytes need not be walked.
MidCut midCut(QByteArrayView bytes, int start, int length, bool pageHasLeadBytes)
{
    const int len = static_cast<int>(bytes.size());
    int end = checked16(static_cast<long long>(start) + length - 1);
    if (end >= len)
        end = len;
    MidCut cut{false, start, end, false};
    if (!pageHasLeadBytes)
        return cut;
    if (boundary(bytes, start) == 2) {
        cut.spaceBefore = true;
        cut.first = start + 1;
    }
    if (boundary(bytes, end) == 1) {
        cut.last = end - 1;
        cut.spaceAfter = true;
    }
    return cut;
}

QByteArray midBytes(QByteArrayView bytes, const MidCut& cut)
{
    QByteArray out;
    if (cut.spaceBefore)
        out += ' ';
    out += bytesBetween(bytes, cut.first, cut.last);
    if (cut.spaceAfter)
        out += ' ';
    return out;
}

} // namespace

QString ByteMid(const QString& text, int start, int length)
{
    checked16(start);
    checked16(length);
    if (text.isEmpty() || start < 1 || length < 1)
        return QString();
    const QByteArray bytes = ansiChecked(text);
    return FromAnsi(midBytes(bytes, midCut(bytes, start, length, true)));
}

ByteLine::ByteLine(QByteArrayView bytes) : chars_(SingleByteChars())
{
    // Under a page that reads byte by byte the line's bytes are its text's
    // bytes already, position for position; any other page goes through
    // the round trip that ByteMid makes of every text.
    if (chars_) {
        bytes_ = bytes;
        return;
    }
    converted_ = ToAnsi(FromAnsi(bytes.toByteArray()));
    bytes_ = converted_;
}

QString ByteLine::Mid(int start, int length) const
{
    checked16(start);
    checked16(length);
    if (bytes_.isEmpty() || start < 1 || length < 1)
        return QString();
    checked16(bytes_.size());
    if (!chars_)
        return FromAnsi(midBytes(bytes_, midCut(bytes_, start, length, true)));
    const MidCut cut = midCut(bytes_, start, length, false);
    QString text;
    if (cut.last < cut.first)
        return text;
    text.resize(cut.last - cut.first + 1);
    QChar* out = text.data();
    for (int i = cut.first; i <= cut.last; ++i)
        *out++ = QChar((*chars_)[static_cast<unsigned char>(bytes_[i - 1])]);
    return text;
}

long ValOf(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    int start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    bool ok = false;
    const long value = text.mid(start, i - start).toLong(&ok);
    return ok ? value : 0;
}

QString TwoLines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

QString RemoveSpaces(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' '))
            out += c;
    }
    return out;
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

QString SqueezeRightAlign(const QString& text)
{
    const int width = ByteLen(text);
    const QString padded = QString(width, QLatin1Char(' ')) + RemoveSpaces(text);
    return padded.right(width);
}

QString DotsToUnderscores(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('.'), QLatin1Char('_'));
    return out;
}
