/*
 * Keeps the receive and send buffers of clsComm. SetGetBufferValue appends arriving bytes to
 * m_sGetData up to MaxReceiveBytes and sets m_bInData, and sets m_bOverflow when the limit is
 * passed; ResetGetBufferValue starts the buffer over. Each Set…Buffer call replaces m_sSendBuffer
 * whole with one control byte, a command frame or the given bytes. The byte-to-text readers
 * follow, with BytesToText taking its positions as doubles.
 */
#include "protocol/LinkState.h"

#include "core/AppError.h"
#include "core/CodePage.h"
#include "protocol/SendBuffer.h"

#include <algorithm>
#include <cmath>

void clsComm::ResetGetBufferValue()
{
    // A single NUL with a count of 0. The next SetGetBufferValue truncates to that count before
    // appending, so the NUL goes at the first arrival.
    m_sGetData = QByteArray(1, '\0');
    m_nGetDataCount = 0;
}

void clsComm::SetGetBufferValue(const QByteArray& bytes, int count)
{
    count = std::min<int>(count, bytes.size());
    if (count < 1)
        return;
    int have = m_nGetDataCount;
    if (have < 0 || have > m_sGetData.size())
        have = 0;  // the owner wrote a count the buffer does not hold
    int from = 0;
    if (have + count > MaxReceiveBytes) {
        // The buffer cannot grow past its limit: empty it and keep only the
        // newest bytes; the conversation resynchronises or times out, and
        // the owner reports the overflow when its transfer ends.
        m_bOverflow = true;
        have = 0;
        if (count > MaxReceiveBytes) {
            // Only the newest bytes survive: a count 5 past the limit skips the first 5 bytes of
            // the array.
            from = count - MaxReceiveBytes;
            count = MaxReceiveBytes;
        }
    }
    m_sGetData.truncate(have);
    m_sGetData.append(bytes.constData() + from, count);
    // After the branch above, have + count is at most MaxReceiveBytes.
    m_nGetDataCount = static_cast<int16_t>(have + count);
    m_bInData = true;
}

void clsComm::SetNakBuffer()
{
    m_sSendBuffer = QByteArray(1, Link::NAK);
}

void clsComm::SetAckBuffer()
{
    m_sSendBuffer = QByteArray(1, Link::ACK);
}

void clsComm::SetReStartBuffer()
{
    // EOT and ENQ together in one write.
    m_sSendBuffer = QByteArray("\x04\x05", 2);
}

void clsComm::SetEOTBuffer()
{
    m_sSendBuffer = QByteArray(1, Link::EOT);
}

void clsComm::SetENQBuffer()
{
    m_sSendBuffer = QByteArray(1, Link::ENQ);
}

void clsComm::SetCmdSendBuffer(char c1, char c2)
{
    const char frame[6] = {Link::ESC, c1, c2, Link::CR, Link::LF, '\0'};
    m_sSendBuffer = QByteArray(frame, 6);
}

void clsComm::SetBufferValue(const QByteArray& bytes, int /*count: always the whole array*/)
{
    m_sSendBuffer = bytes;
}

QString clsComm::OverflowDescription()
{
    return QStringLiteral("Overflow");
}

static AppError Subscript()
{
    return AppError(ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

QString BytesToString(const QByteArray& bytes, int start, int count)
{
    if (count < 1)
        return QString();
    if (static_cast<qint64>(start) + count - 1 > 32767)
        throw AppError(ErrNo::Overflow, QStringLiteral("Overflow"));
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

QString BytesToText(const QByteArray& bytes, double from, double to)
{
    // Positions round to the nearest integer in the current rounding mode, which is ties to even
    // by default, so 2.5 reads from 2 and 3.5 from 4.
    const double first = std::nearbyint(from);
    const double last = std::nearbyint(to);
    if (first > last)
        return QString();
    if (first < 0 || last >= bytes.size())
        throw Subscript();
    QByteArray collected;
    collected.reserve(static_cast<int>(last - first) + 1);
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i)
        if (bytes[i] != '\0')
            collected += bytes[i];
    return FromAnsi(collected);
}
