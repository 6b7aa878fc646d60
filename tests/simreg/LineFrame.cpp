/*
 * Builds and parses the line frames (STX, message, ETX, two hex checksum digits). Frame wraps a
 * message with the XOR of its bytes. FrameReader::Feed runs a four-state machine one byte at a
 * time. The partial body, the state and the first checksum digit are kept between calls, so a
 * frame may be split across any number of Feed calls. A bad frame only increments the drop
 * counter; reading then continues with later bytes.
 */
#include "simreg/LineFrame.h"

namespace simreg {
namespace {

// Accepts only '0'-'9' and 'A'-'F'. Lower-case hex gives -1, so a checksum written in lower case
// drops the frame.
int UpperHexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::uint8_t XorOf(std::string_view message)
{
    std::uint8_t sum = 0;
    // An empty message gives 0.
    for (char c : message) sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

std::string Frame(std::string_view message)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint8_t sum = XorOf(message);
    std::string out;
    out.reserve(message.size() + 4);
    out += kStx;
    out += message;
    out += kEtx;
    // High nibble first: a sum of 0x4B appends '4' and then 'B'.
    out += kDigits[sum >> 4];
    out += kDigits[sum & 0x0F];
    return out;
}

void FrameReader::Drop()
{
    // After a drop, every byte up to the next STX is ignored.
    ++bad_;
    body_.clear();
    state_ = State::Outside;
}

std::vector<std::string> FrameReader::Feed(std::string_view bytes)
{
    std::vector<std::string> messages;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (state_) {
        case State::Outside:
            if (c == kStx) {
                body_.clear();
                state_ = State::Inside;
            }
            break;
        case State::Inside:
            // ETX is checked before the length limit, so a body of exactly 99 bytes still closes
            // normally.
            if (c == kEtx) {
                state_ = State::FirstDigit;
            } else if (c == kStx) {          // a new frame cuts the open one off
                ++bad_;
                body_.clear();
            } else if (b < 0x20 || body_.size() == kMaxMessage) {
                Drop();
            } else {
                body_ += c;
            }
            break;
        case State::FirstDigit:
            // Unlike Drop, an STX here starts the new frame at once instead of waiting for a later
            // STX.
            if (c == kStx) {                 // checksum cut off by a new frame
                ++bad_;
                body_.clear();
                state_ = State::Inside;
                break;
            }
            firstDigit_ = UpperHexValue(c);
            if (firstDigit_ < 0) Drop();
            else state_ = State::SecondDigit;
            break;
        case State::SecondDigit: {
            if (c == kStx) {
                ++bad_;
                body_.clear();
                state_ = State::Inside;
                break;
            }
            const int second = UpperHexValue(c);
            // The checksum is compared only once both digits are in. An empty body is refused even
            // though its XOR of 0 would match "00".
            if (second < 0 || body_.empty() || (firstDigit_ << 4 | second) != XorOf(body_)) {
                Drop();
            } else {
                messages.push_back(std::move(body_));
                // Clearing after the move leaves body_ in a known empty state for the next frame.
                body_.clear();
                state_ = State::Outside;
            }
            break;
        }
        }
    }
    return messages;
}

}  // namespace simreg
