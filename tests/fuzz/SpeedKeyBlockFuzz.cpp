// libFuzzer target: the key block frames a networked scale sends back.
// Any bytes must give a verdict without reading outside the buffer, and an
// accepted frame must hold what the frame's own bytes say.
#include "protocol/SpeedKeyBlockFrame.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SpeedKeyBlockFrame frame = ReadSpeedKeyBlockFrame(bytes);
    // Waiting for more bytes only while the frame is shorter than its
    // length field makes it, and never past the largest frame there is.
    if (frame.verdict == SpeedKeyBlockFrame::Verdict::Incomplete && bytes.size() > 1009)
        std::abort();
    if (frame.verdict == SpeedKeyBlockFrame::Verdict::Accepted) {
        if (frame.etxIndex < 58 || frame.etxIndex >= bytes.size() || bytes.at(frame.etxIndex) != 0x03)
            std::abort();
        if (frame.block < -9 || frame.block > 99)
            std::abort();
        for (qint64 plu : frame.plus)
            if (plu < 0 || plu > 99999)
                std::abort();
    }
    return 0;
}
