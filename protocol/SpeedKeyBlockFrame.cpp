#include "protocol/SpeedKeyBlockFrame.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
// The ETX stands this far behind the data length: STX, length (3), command
// (2) before the data, four places of the scale's check behind it.
constexpr int kFrameOverhead = 10;
constexpr int kBlockAt = 6;
constexpr int kBlockWidth = 2;
constexpr int kFirstPluAt = 8;
constexpr int kPluWidth = 5;
// Bytes 0 to 57 must be there: the last PLU field ends at index 57.
constexpr int kLastFieldByte = kFirstPluAt + kSpeedKeyBlockKeys * kPluWidth - 1;
// Where the ETX stands at the latest when the length field cannot tell.
constexpr int kLastPossibleEtx = 999 + kFrameOverhead;

// Byte 0 STX, command "35" and a length field that puts the ETX at etx.
bool FrameEndsAt(const QByteArray& bytes, int etx)
{
    if (bytes.size() < kBlockAt || bytes.at(0) != kStx || bytes.at(4) != '3' || bytes.at(5) != '5')
        return false;
    qint64 length = 0;
    return ReadDigitField(bytes, 1, 3, length) && length == etx - kFrameOverhead;
}

bool ReadField(const QByteArray& bytes, int start, int width, bool signAllowed, qint64& value)
{
    if (start < 0 || width < 1 || start + width > bytes.size())
        return false;
    int at = start;
    const int end = start + width;
    while (at < end && bytes.at(at) == ' ')
        ++at;
    const bool negative = signAllowed && at < end && bytes.at(at) == '-';
    if (negative)
        ++at;
    if (at == end)
        return false;
    qint64 number = 0;
    for (; at < end; ++at) {
        const char c = bytes.at(at);
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0'); // at most 18 digits fit; fields are 5
    }
    value = negative ? -number : number;
    return true;
}

} // namespace

bool ReadDigitField(const QByteArray& bytes, int start, int width, qint64& value)
{
    return ReadField(bytes, start, width, false, value);
}

bool ReadSignedField(const QByteArray& bytes, int start, int width, qint64& value)
{
    return ReadField(bytes, start, width, true, value);
}

SpeedKeyBlockFrame ReadSpeedKeyBlockFrame(const QByteArray& bytes)
{
    SpeedKeyBlockFrame frame;
    // Until the length field is in, no byte can be judged: an ETX may still
    // turn out to be data.
    if (bytes.size() < 4)
        return frame;
    qint64 length = 0;
    if (ReadDigitField(bytes, 1, 3, length)) {
        // Judged where the length field puts the ETX, and only there: an ETX
        // before it is data, so the verdict is the same however the bytes came.
        const int place = int(length) + kFrameOverhead;
        if (bytes.size() <= place)
            return frame;
        frame.verdict = SpeedKeyBlockFrame::Verdict::Refused;
        if (bytes.at(place) != kEtx || !FrameEndsAt(bytes, place))
            return frame;
        frame.etxIndex = place;
    } else {
        // No length to go by: the frame can never be taken, and its first
        // ETX (or the longest frame there is) ends it.
        if (bytes.indexOf(kEtx) >= 0 || bytes.size() > kLastPossibleEtx)
            frame.verdict = SpeedKeyBlockFrame::Verdict::Refused;
        return frame;
    }
    if (frame.etxIndex <= kLastFieldByte)
        return frame; // too short to hold the ten PLU fields
    qint64 block = 0;
    if (!ReadSignedField(bytes, kBlockAt, kBlockWidth, block))
        return frame;
    frame.block = int(block);
    for (int k = 0; k < kSpeedKeyBlockKeys; ++k) {
        if (!ReadDigitField(bytes, kFirstPluAt + k * kPluWidth, kPluWidth, frame.plus[k]))
            return frame;
    }
    frame.verdict = SpeedKeyBlockFrame::Verdict::Accepted;
    return frame;
}
