#include "protocol/NetworkReplyReaders.h"

namespace {

// The bytes of a scale's frame besides its data, STX to ETX.
constexpr int kVersionOverhead = 10;
constexpr int kPluReplyOverhead = 11;

} // namespace

conversation::FrameReader PluReplyReader()
{
    return conversation::NetworkFrameReader('1', '6', kPluReplyOverhead, 0);
}

conversation::FrameReader VersionReplyReader()
{
    return conversation::NetworkFrameReader('9', '9', kVersionOverhead, 1);
}
