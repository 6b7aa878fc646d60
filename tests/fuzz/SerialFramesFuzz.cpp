// libFuzzer target: how far the bytes a scale sends on the serial line make
// a frame. Any bytes must give a verdict without reading outside the buffer;
// a whole frame ends at the first CR and an overrun one has none yet.
#include "protocol/SerialFrameScan.h"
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
    const SerialFrameScan frame = ScanSerialFrame(bytes);
    const int firstCr = int(bytes.indexOf('\r'));
    switch (frame.state) {
    case SerialFrameScan::State::Whole:
        if (frame.crIndex != firstCr || firstCr < 0)
            std::abort();
        break;
    case SerialFrameScan::State::Pending:
        if (firstCr >= 0)
            std::abort();
        break;
    case SerialFrameScan::State::Overrun:
        // Past the nine bytes of the shortest frame, with a length field.
        if (frame.crIndex != -1 || firstCr >= 0 || bytes.size() < 9)
            std::abort();
        break;
    }
    return 0;
}
