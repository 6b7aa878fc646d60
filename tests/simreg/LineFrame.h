#pragma once
// The cash register line framing, register side.
//
// Every message, a command from the host or a message from the register,
// travels as one frame:
//
//     STX (0x02)  message (1 to 99 bytes, none below 0x20)  ETX (0x03)  hh
//
// where hh is the XOR of the message bytes as two upper-case hex digits.
// A receiver discards bytes outside a frame and drops a frame whose checksum
// is wrong, that runs longer than 99 bytes or holds a byte below 0x20.
// There are no acknowledgements at this level.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simreg {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr std::size_t kMaxMessage = 99;

std::uint8_t XorOf(std::string_view message);

// The bytes of one frame around the message (no check of the message itself,
// so tests can build broken frames on purpose).
std::string Frame(std::string_view message);

// Collects frames from a byte stream that may arrive in any pieces.
class FrameReader {
public:
    // Takes received bytes; returns the messages of the good frames they complete.
    std::vector<std::string> Feed(std::string_view bytes);
    // Frames dropped so far (bad checksum, too long, control byte, cut off by STX).
    int BadFrames() const { return bad_; }

private:
    enum class State { Outside, Inside, FirstDigit, SecondDigit };
    void Drop();

    State state_ = State::Outside;
    std::string body_;
    int firstDigit_ = 0;
    int bad_ = 0;
};

}  // namespace simreg
