#include "protocol/SendBuffer.h"

#include "core/AppError.h"
#include "core/ByteText.h"
#include "core/CodePage.h"

#include <algorithm>

// Cuts or grows frame to size elements; elements added by growing are 0
// (QByteArray::resize alone would leave them undefined).
static void ResizeFrame(QByteArray& frame, int size)
{
    const qsizetype had = frame.size();
    frame.resize(size);
    if (size > had)
        std::fill(frame.begin() + had, frame.end(), '\0');
}

int AddSendByte(QByteArray& frame, int index, uint8_t value)
{
    if (index < 0)
        throw AppError(ErrNo::SubscriptOutOfRange);
    if (index == frame.size()) {
        frame.append(static_cast<char>(value));  // the usual case: amortised growth
    } else {
        ResizeFrame(frame, index + 1);  // index 0 starts a new frame
        frame[index] = static_cast<char>(value);
    }
    if (index >= 32767)
        throw AppError(ErrNo::Overflow);
    return index + 1;
}

int AddSendBytes(QByteArray& frame, int index, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return index;  // no byte to store: the frame stays as it is
    if (index < 0 || index + bytes.size() > 32767) {
        // Near the limit: byte by byte, so the overflow comes where it would.
        for (char c : bytes)
            index = AddSendByte(frame, index, static_cast<uint8_t>(c));
        return index;
    }
    ResizeFrame(frame, index);
    frame.append(bytes);
    return index + static_cast<int>(bytes.size());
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
    // Whole digits, then the rounding the decimal part asks for: halves go
    // to the even side. A number past what any column holds is overflow
    // whatever its bounds, so the digits never wrap.
    constexpr quint64 kPastAnyColumn = 1'000'000'000'000'000'000ULL;
    quint64 whole = 0;
    bool tooLarge = false;
    auto isDigit = [&s](int at) { return s[at].isDigit() && s[at].unicode() < 128; };
    for (; i < n && isDigit(i); ++i) {
        whole = whole * 10 + (s[i].unicode() - '0');
        if (whole >= kPastAnyColumn)
            tooLarge = true, whole = kPastAnyColumn;
    }
    if (i < n && s[i] == QLatin1Char('.') && i + 1 < n && isDigit(i + 1)) {
        const int firstDecimal = s[i + 1].unicode() - '0';
        bool moreThanHalf = firstDecimal > 5;
        for (int j = i + 2; firstDecimal == 5 && j < n && isDigit(j); ++j)
            moreThanHalf = moreThanHalf || s[j] != QLatin1Char('0');
        if (moreThanHalf || (firstDecimal == 5 && whole % 2 == 1))
            ++whole;
    }
    const qint64 value = negative ? -static_cast<qint64>(whole) : static_cast<qint64>(whole);
    if (tooLarge || value < min || value > max)
        throw AppError(ErrNo::Overflow);
    return value;
}
