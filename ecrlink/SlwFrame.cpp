/*
 * Builds and checks the line framing. EncodeFrame validates a message and wraps it in STX, ETX and
 * two hex digits of its XOR. FrameDecoder runs a four-state machine over bytes fed in any pieces:
 * Accept collects message bytes in m_current, checks the two digits against MessageChecksum and
 * moves a matching message onto m_queue. Take hands messages out oldest first, and Clear resets
 * the frame in progress and the queue.
 */
#include "ecrlink/SlwFrame.h"

namespace slw {

namespace {

// Only upper-case hex digits are accepted; 'a' gives -1, so a frame whose checksum arrives in
// lower case is dropped.
int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Masks to the low four bits, so HexDigit(sum >> 4) and HexDigit(sum) give the two digits: a sum
// of 0x5C yields '5' then 'C'.
char HexDigit(int v)
{
    return "0123456789ABCDEF"[v & 0x0F];
}

} // namespace

bool IsValidMessage(std::string_view message)
{
    if (message.empty() || message.size() > kMaxMessage)
        return false;
    for (unsigned char c : message)
        if (c < 0x20)
            return false;
    return true;
}

std::uint8_t MessageChecksum(std::string_view message)
{
    std::uint8_t sum = 0;
    for (unsigned char c : message)
        sum ^= c;
    return sum;
}

std::string EncodeFrame(std::string_view message)
{
    if (!IsValidMessage(message))
        return {};
    const std::uint8_t sum = MessageChecksum(message);
    std::string frame;
    frame.reserve(message.size() + 4);
    frame.push_back(static_cast<char>(kStx));
    frame.append(message);
    frame.push_back(static_cast<char>(kEtx));
    frame.push_back(HexDigit(sum >> 4));
    frame.push_back(HexDigit(sum));
    return frame;
}

void FrameDecoder::Feed(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        Accept(static_cast<unsigned char>(bytes[i]));
}

void FrameDecoder::StartFrame()
{
    m_current.clear();
    m_state = State::InMessage;
}

void FrameDecoder::Accept(unsigned char byte)
{
    switch (m_state) {
    case State::Outside:
        if (byte == kStx)
            StartFrame();
        return;
    case State::InMessage:
        if (byte == kEtx) {
            // An empty STX ETX pair carries no message, so it is skipped without waiting for
            // digits.
            m_state = m_current.empty() ? State::Outside : State::CheckHigh;
        } else if (byte == kStx) {
            StartFrame();
        } else if (byte < 0x20 || m_current.size() >= kMaxMessage) {
            m_current.clear();
            m_state = State::Outside;
        } else {
            m_current.push_back(static_cast<char>(byte));
        }
        return;
    case State::CheckHigh:
        m_high = HexValue(byte);
        if (m_high >= 0)
            m_state = State::CheckLow;
        else if (byte == kStx)
            StartFrame();
        else
            m_state = State::Outside;
        return;
    case State::CheckLow: {
        const int low = HexValue(byte);
        // Example: "AB" XORs 0x41 and 0x42 to 0x03, so the digits '0' and '3' rebuild (0 << 4) | 3
        // and the message is queued.
        if (low >= 0 && ((m_high << 4) | low) == MessageChecksum(m_current)) {
            if (m_queue.size() >= kMaxQueued)
                m_queue.pop_front();
            m_queue.push_back(std::move(m_current));
        }
        m_current.clear();
        // A hex digit is consumed even when the sum fails; only a non-hex STX here starts the next
        // frame at once.
        if (low < 0 && byte == kStx)
            StartFrame();
        else
            m_state = State::Outside;
        return;
    }
    }
}

std::optional<std::string> FrameDecoder::Take()
{
    if (m_queue.empty())
        return std::nullopt;
    std::string message = std::move(m_queue.front());
    m_queue.pop_front();
    return message;
}

void FrameDecoder::Clear()
{
    m_queue.clear();
    m_current.clear();
    m_state = State::Outside;
}

} // namespace slw
