#include "protocol/LinkState.h"

#include "protocol/ReceivedRecords.h"

#include "core/AppError.h"
#include "core/CodePage.h"
#include "protocol/SendBuffer.h"

#include <algorithm>

int LinkState::DropLeadingLineEnds()
{
    QByteArray bytes = ReceivedBytes();
    const int ends = LeadingLineEnds(bytes);
    if (ends > 0) {
        bytes.remove(0, ends);
        ResetGetBufferValue();
        SetGetBufferValue(bytes);
    }
    return ends;
}

void LinkState::ResetGetBufferValue()
{
    receiveBuffer = QByteArray(1, '\0');
    receivedCount = 0;
}

void LinkState::SetGetBufferValue(const QByteArray& bytes, int count)
{
    count = std::min<int>(count, bytes.size());
    if (count < 1)
        return;
    int have = receivedCount;
    if (have < 0 || have > receiveBuffer.size())
        have = 0;  // the owner wrote a count the buffer does not hold
    int from = 0;
    if (have + count > MaxReceiveBytes) {
        // The buffer cannot grow past its limit: empty it and keep only the
        // newest bytes; the conversation resynchronises or times out, and
        // the owner reports the overflow when its transfer ends.
        overflow = true;
        have = 0;
        if (count > MaxReceiveBytes) {
            from = count - MaxReceiveBytes;
            count = MaxReceiveBytes;
        }
    }
    receiveBuffer.truncate(have);
    receiveBuffer.append(bytes.constData() + from, count);
    receivedCount = have + count;
    dataArrived = true;
}

void LinkState::SetNakBuffer()
{
    sendBuffer = QByteArray(1, Link::NAK);
}

void LinkState::SetAckBuffer()
{
    sendBuffer = QByteArray(1, Link::ACK);
}

void LinkState::SetReStartBuffer()
{
    sendBuffer = QByteArray("\x04\x05", 2);
}

void LinkState::SetEOTBuffer()
{
    sendBuffer = QByteArray(1, Link::EOT);
}

void LinkState::SetENQBuffer()
{
    sendBuffer = QByteArray(1, Link::ENQ);
}

void LinkState::SetCmdSendBuffer(char c1, char c2)
{
    const char frame[6] = {Link::ESC, c1, c2, Link::CR, Link::LF, '\0'};
    sendBuffer = QByteArray(frame, 6);
}

void LinkState::SetBufferValue(const QByteArray& bytes, int /*count: always the whole array*/)
{
    sendBuffer = bytes;
}

QString LinkState::OverflowDescription()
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
    for (int i = first; i <= last; ++i)
        if (bytes[i] != '\0')
            collected += bytes[i];
    return FromAnsi(collected);
}
