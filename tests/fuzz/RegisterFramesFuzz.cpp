// The register's line as the serial-link layer receives it: bytes in pieces
// of any size. Every message the decoder hands out must be one that may
// travel, and must come out of its own frame unchanged.
#include "ecrlink/SlwFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    slw::FrameDecoder decoder;
    std::size_t at = 0;
    // Each piece is as long as its first byte says (0 to 255 more bytes).
    while (at < size) {
        const std::size_t piece = std::min<std::size_t>(1 + data[at], size - at);
        decoder.Feed(reinterpret_cast<const char*>(data + at), piece);
        at += piece;
    }
    while (const auto message = decoder.Take()) {
        if (!slw::IsValidMessage(*message))
            std::abort();
        slw::FrameDecoder again;
        again.Feed(slw::EncodeFrame(*message));
        if (again.Take() != message)
            std::abort();
    }
    return 0;
}
