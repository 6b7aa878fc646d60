/*
 * Converts between the text typed into editor boxes and the right-aligned, fixed-width digit text
 * stored in the tables. Unsigned and LeadingDigits are the shared scanners: blanks are removed and
 * one sign is taken off first, then only ASCII digits are counted. DigitsValue, ScaledDecimal and
 * PlainDecimal build on them to read whole numbers, read scaled decimals and validate typed
 * amounts. StoredNumber, ScaledField and ShortDecimal produce the stored and shown forms, while
 * StoredLine and IsDottedIPv4 stand alone.
 */
#include "editors/EditorValues.h"

#include "core/ByteText.h"

#include <QStringList>

namespace {

// The text without blanks, with its sign taken off.
QString Unsigned(const QString& text, bool& negative)
{
    // Blanks are removed before the sign test, so " - 5" reads as negative.
    QString s = RemoveSpaces(text);
    negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    return s;
}

qsizetype LeadingDigits(const QString& s, qsizetype from)
{
    qsizetype i = from;
    // The unicode() < 128 test keeps out digits from other scripts, which isDigit accepts.
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
        ++i;
    return i - from;
}

} // namespace

long long DigitsValue(const QString& text)
{
    bool negative = false;
    const QString s = Unsigned(text, negative);
    // Only digits before the first other character count, and only the last 18 of them, so
    // toLongLong cannot overflow; "12a4" gives 12.
    const QString digits = s.left(LeadingDigits(s, 0)).right(18); // beyond any column
    const long long value = digits.isEmpty() ? 0 : digits.toLongLong();
    return negative ? -value : value;
}

QString RightAligned(const QString& text, int width)
{
    // Padding with width blanks first guarantees right() has width characters: "AB" at width 3
    // gives " AB", and "ABCD" gives "BCD".
    return (QString(width, u' ') + text).right(width);
}

QString StoredNumber(long long number, int width)
{
    return RightAligned(QString::number(number), width);
}

long long ScaledDecimal(const QString& text, int decimals)
{
    bool negative = false;
    const QString s = Unsigned(text, negative);
    const qsizetype whole = LeadingDigits(s, 0);
    QString fraction;
    if (whole < s.size() && s.at(whole) == u'.')
        fraction = s.mid(whole + 1, LeadingDigits(s, whole + 1));
    // At most 15 whole digits are kept, so together with the decimal places the value stays within
    // a long long.
    const QString wholeDigits = s.left(whole).right(15);
    // The digits that stay, and the ones that decide the rounding.
    const QString kept = wholeDigits + fraction.left(decimals).leftJustified(decimals, u'0');
    long long value = kept.isEmpty() ? 0 : kept.toLongLong();
    const QString rest = fraction.mid(decimals);
    if (!rest.isEmpty() && rest.at(0) >= u'5') {
        // Worked cases at 2 decimals: "1.235" keeps 123, and since the rest "5" is exactly half
        // and 123 is odd, the result is 124. "1.245" keeps 124, which is even, so it stays 124.
        // "1.2451" is above half and gives 125.
        const bool exactHalf = rest.at(0) == u'5' && rest.mid(1).count(u'0') == rest.size() - 1;
        if (!exactHalf || value % 2 != 0)
            ++value;
    }
    return negative ? -value : value;
}

QString ShortDecimal(long long scaled, int decimals)
{
    long long divisor = 1;
    for (int i = 0; i < decimals; ++i)
        divisor *= 10;
    const bool negative = scaled < 0;
    // The magnitude is taken in unsigned arithmetic so that the most negative long long does not
    // overflow when negated.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(scaled) : scaled;
    QString out = QString::number(magnitude / divisor);
    // With 3 decimals, 5 gives whole part 0 and fraction "005", which keeps its digits and prints
    // as "0.005".
    QString fraction = QString::number(magnitude % divisor).rightJustified(decimals, u'0');
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return negative ? u'-' + out : out;
}

std::optional<QString> PlainDecimal(const QString& text)
{
    bool negative = false;
    QString s = Unsigned(text, negative);
    // A lone sign with nothing after it is not a number; a blank text reads as 0.
    if (s.isEmpty())
        return negative ? std::nullopt : std::optional<QString>(QStringLiteral("0"));
    s.replace(u',', u'.');
    const qsizetype whole = LeadingDigits(s, 0);
    qsizetype end = whole;
    if (end < s.size() && s.at(end) == u'.')
        end += 1 + LeadingDigits(s, end + 1);
    // end covers the whole digits, an optional point and the digits after it. The text must end
    // there and hold at least one digit: "." gives end 1 with no digit and is refused, while "5."
    // and ".5" pass.
    if (end != s.size() || end - (end > whole ? 1 : 0) == 0)
        return std::nullopt; // something else follows, or there is no digit at all
    return negative ? u'-' + s : s;
}

std::optional<QString> ScaledField(const QString& text, int decimals, int width)
{
    const long long value = ScaledDecimal(text, decimals);
    const QString digits = QString::number(value);
    // 9999.99 at 2 decimals is 999999, the largest value whose six digits fit width 6.
    if (value < 0 || digits.size() > width)
        return std::nullopt;
    return RightAligned(digits, width);
}

QString StoredLine(const QString& text)
{
    QString trimmed = text;
    while (trimmed.endsWith(u' '))
        trimmed.chop(1);
    // Only trailing blanks are dropped for the test; when text remains, the original text is
    // returned with its trailing blanks.
    return ByteLen(trimmed) < 1 ? QStringLiteral(" ") : text;
}

bool IsDottedIPv4(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // Each part must be one to three ASCII digits: "256" fails the toInt test, and the empty
        // part in "1..2.3" fails isEmpty.
        if (part.isEmpty() || part.size() > 3 || LeadingDigits(part, 0) != part.size() || part.toInt() > 255)
            return false;
    }
    return true;
}
