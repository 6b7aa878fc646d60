// Line framing of our serial-link layer (the slw32 library).
//
// Every message on the line, a command the host library writes or a message
// the cash register sends, travels as one frame:
//
//     STX (0x02)  message bytes  ETX (0x03)  H  L
//
// - the message holds 1 to 99 bytes, none of them below 0x20;
// - H L are two upper-case ASCII hex digits ('0'-'9', 'A'-'F') of the XOR of
//   the message bytes (STX, ETX and the digits themselves are not included).
//
// A receiver discards every byte outside a frame. It drops a frame whose
// checksum is wrong or not two upper-case hex digits, that grows beyond 99
// message bytes, that is empty, or that holds a byte below 0x20 (an STX inside
// a frame drops the frame so far and starts a new one). There are no
// acknowledgements at this level: a dropped frame is simply lost.
//
// This module is the only place that knows the framing; replacing it changes
// the line format of the whole layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace slw {

inline constexpr unsigned char kStx = 0x02;
inline constexpr unsigned char kEtx = 0x03;
inline constexpr std::size_t kMaxMessage = 99;

// True when the text may travel as one message (1..99 bytes, none below 0x20).
bool IsValidMessage(std::string_view message);

// XOR of the message bytes.
std::uint8_t MessageChecksum(std::string_view message);

// The frame of one message; an empty result when the message is not valid.
std::string EncodeFrame(std::string_view message);

// Collects frames from a byte stream that arrives in arbitrary pieces.
class FrameDecoder {
public:
    // Feeds received bytes; whole, valid messages are queued.
    void Feed(const char* bytes, std::size_t count);
    void Feed(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }

    // The oldest queued message, taken off the queue.
    std::optional<std::string> Take();

    std::size_t Queued() const { return m_queue.size(); }
    // Forgets the frame being received and every queued message.
    void Clear();

    // At most this many messages are kept; the oldest are dropped beyond it.
    static constexpr std::size_t kMaxQueued = 4096;

private:
    enum class State { Outside, InMessage, CheckHigh, CheckLow };
    void Accept(unsigned char byte);
    void StartFrame();

    State m_state = State::Outside;
    std::string m_current;
    int m_high = 0;
    std::deque<std::string> m_queue;
};

} // namespace slw
