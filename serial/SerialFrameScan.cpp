#include "serial/SerialFrameScan.h"

#include "core/ByteText.h"
#include "protocol/SendBuffer.h"

#include <algorithm>

namespace {

constexpr int kLengthAt = 3;
constexpr int kLengthWidth = 3;
constexpr int kHeaderAndTrailer = 8; // ESC, command, length, sum: the CR stands at L + 8

} // namespace

int LineEndsAtFront(const QByteArray& bytes)
{
    int n = 0;
    while (n < bytes.size() && (bytes[n] == Link::CR || bytes[n] == Link::LF))
        ++n;
    return n;
}

SerialFrameScan ScanSerialFrame(const QByteArray& bytes)
{
    const int cr = int(bytes.indexOf(Link::CR));
    if (bytes.size() < kLengthAt + kLengthWidth)
        return cr < 0 ? SerialFrameScan{} : SerialFrameScan{SerialFrameScan::State::Whole, cr};
    // A length field that is no number reads as 0, as the record check reads it.
    const QString field = QString::fromLatin1(bytes.mid(kLengthAt, kLengthWidth));
    const int crAt = kHeaderAndTrailer + int(std::max(0L, ValOf(field)));
    if (cr >= 0 && cr <= crAt)
        return {SerialFrameScan::State::Whole, cr};
    if (bytes.size() > crAt)
        return {SerialFrameScan::State::Overrun, -1};
    return {};
}
