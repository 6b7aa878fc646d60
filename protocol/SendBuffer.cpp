#include "protocol/SendBuffer.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "core/CodePage.h"

#include <algorithm>
#include <cmath>

QByteArray SendBuffer;

// Cuts or grows SendBuffer to size elements; elements added by growing are 0
// (QByteArray::resize alone would leave them undefined).
static void ResizeSendBuffer(int size)
{
    const qsizetype had = SendBuffer.size();
    SendBuffer.resize(size);
    if (size > had)
        std::fill(SendBuffer.begin() + had, SendBuffer.end(), '\0');
}

int16_t AddSendByte(int16_t index, uint8_t value)
{
    if (index < 0)
        throw AppError(ErrNo::SubscriptOutOfRange);
    if (index == SendBuffer.size()) {
        SendBuffer.append(static_cast<char>(value));  // the usual case: amortised growth
    } else {
        ResizeSendBuffer(index + 1);  // index 0 starts a new frame
        SendBuffer[index] = static_cast<char>(value);
    }
    if (index >= 32767)
        throw AppError(ErrNo::Overflow);
    return static_cast<int16_t>(index + 1);
}

int16_t AddSendBytes(int16_t index, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return index;  // no byte to store: the buffer stays as it is
    if (index < 0 || index + bytes.size() > 32767) {
        // Near the limit: byte by byte, so the overflow comes where it would.
        for (char c : bytes)
            index = AddSendByte(index, static_cast<uint8_t>(c));
        return index;
    }
    ResizeSendBuffer(index);
    SendBuffer.append(bytes);
    return static_cast<int16_t>(index + bytes.size());
}

static void CheckRange(const QByteArray& buffer, int from, int to)
{
    if (from > to)
        return;
    if (from < 0 || to >= buffer.size())
        throw AppError(ErrNo::SubscriptOutOfRange);
}

QString GetSumCheck(const QByteArray& buffer, int from, int to)
{
    CheckRange(buffer, from, to);
    quint32 total = 0;
    for (int i = from; i <= to; ++i)
        total += static_cast<unsigned char>(buffer[i]);
    return QString::fromLatin1(NumberField(total % 100, 2));
}

QString GetXorCheck(const QByteArray& buffer, int from, int to)
{
    CheckRange(buffer, from, to);
    unsigned char x = 0;
    for (int i = from; i <= to; ++i)
        x ^= static_cast<unsigned char>(buffer[i]);
    return QString::fromLatin1(NumberField(x, 3));
}

QByteArray NumberField(qint64 value, int width)
{
    QByteArray digits = QByteArray::number(value);
    if (digits.size() >= width)
        return digits.right(width);
    return QByteArray(width - digits.size(), ' ') + digits;
}

namespace {

// The text in the code page. Every page the program runs under keeps ASCII
// as it is, so plain ASCII (all digit and code columns, most names) skips
// the converter.
QByteArray AnsiBytes(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return ToAnsi(text);
    return text.toLatin1();
}

} // namespace

QString WithoutTrailingSpaces(QString text)
{
    int end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

QByteArray TextField(const std::optional<QString>& text, int width)
{
    const QString s = WithoutTrailingSpaces(text.value_or(QString()));
    QByteArray field = AnsiBytes(s);
    // A text that fits is only padded; a longer one is cut by the byte
    // routines, which never split a two-byte character.
    if (field.size() > width)
        field = AnsiBytes(ByteLeft(s, width));
    // The cut is measured in the same code page, so this only guards the
    // frame's length against a conversion that does not round-trip.
    if (field.size() < width)
        field.append(QByteArray(width - field.size(), ' '));
    else if (field.size() > width)
        field.truncate(width);
    return field;
}

QByteArray CopiedField(const std::optional<QString>& text, int width, const QByteArray& prefix)
{
    if (!text && prefix.isEmpty())
        throw AppError(ErrNo::InvalidUseOfNull);
    QByteArray bytes = prefix;
    if (text)
        bytes += AnsiBytes(*text);
    if (bytes.size() < width)
        throw AppError(ErrNo::InvalidArgument);
    return bytes.left(width);
}

qint64 ColumnNumber(const std::optional<QString>& text, qint64 min, qint64 max)
{
    if (!text)
        throw AppError(ErrNo::InvalidUseOfNull);
    const QString& s = *text;
    int i = 0;
    const int n = s.size();
    while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    double value = 0;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        value = value * 10 + (s[i].unicode() - '0');
        ++i;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        double scale = 0.1;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            value += (s[i].unicode() - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    if (negative)
        value = -value;
    // Whole numbers as the stored texts hold them; halves go to the even side.
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(min) || rounded > static_cast<double>(max))
        throw AppError(ErrNo::Overflow);
    return static_cast<qint64>(rounded);
}
