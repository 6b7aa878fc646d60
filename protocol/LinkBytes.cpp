/*
 * Builds the command bytes the program writes to a serial scale and turns slices of received
 * frames into text through the code page; each function stands alone and keeps no state.
 */
#include "protocol/LinkBytes.h"

#include "core/AppError.h"
#include "core/CodePage.h"
#include "protocol/SendBuffer.h"

QByteArray CommandFrame(char c1, char c2)
{
    const char frame[6] = {Link::ESC, c1, c2, Link::CR, Link::LF, '\0'};
    return QByteArray(frame, 6);
}

QString ReceiveOverflowDescription()
{
    return QStringLiteral("Overflow");
}

static AppError Subscript()
{
    return AppError(ErrNo::SubscriptOutOfRange);
}

QString BytesToString(const QByteArray& bytes, int start, int count)
{
    if (count < 1)
        return QString();
    // Summed in 64 bits so that a start near the int limit cannot wrap; for example, start 32760
    // with count 9 reaches 32768 and throws.
    if (static_cast<qint64>(start) + count - 1 > 32767)
        throw AppError(ErrNo::Overflow);
    if (start < 0 || start + count > bytes.size())
        throw Subscript();
    QString text;
    text.reserve(count);
    for (int i = start; i < start + count; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            text += QChar(b);
        else
            text += FromAnsi(QByteArray(1, static_cast<char>(b)));
    }
    return text;
}

QString BytesToText(const QByteArray& bytes, int first, int last)
{
    if (first > last)
        return QString();
    if (first < 0 || last >= bytes.size())
        throw Subscript();
    QByteArray collected;
    collected.reserve(last - first + 1);
    // Zero bytes are dropped first and the rest is decoded in one call, so the two bytes of a
    // double-byte character reach FromAnsi side by side.
    for (int i = first; i <= last; ++i)
        if (bytes[i] != '\0')
            collected += bytes[i];
    return FromAnsi(collected);
}
