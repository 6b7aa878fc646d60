#include "protocol/SerialFrameScan.h"

#include "core/ByteText.h"
#include "protocol/SendBuffer.h"

#include <algorithm>

namespace {

constexpr int kLengthAt = 3;
constexpr int kLengthWidth = 3;
constexpr int kHeaderAndTrailer = 8; // ESC, command, length, sum: the CR stands at L + 8

} // namespace

SerialFrameScan ScanSerialFrame(const QByteArray& bytes)
{
    // A frame that has its CR is whole, whatever its length field says: the
    // record check judges that field against where the CR stands.
    const int cr = int(bytes.indexOf(Link::CR));
    if (cr >= 0)
        return {SerialFrameScan::State::Whole, cr};
    if (bytes.size() < kLengthAt + kLengthWidth)
        return {};
    // A length field that is no number reads as 0, as the record check reads it.
    const QString field = QString::fromLatin1(bytes.mid(kLengthAt, kLengthWidth));
    const int crAt = kHeaderAndTrailer + int(std::max(0L, ValOf(field)));
    if (bytes.size() > crAt)
        return {SerialFrameScan::State::Overrun, -1};
    return {};
}
