// What a scale sends back, over the serial line and the network: the record
// and frame checks, and the PLU record parsers behind them, fed the way the
// receive windows feed them.
#include "core/AppError.h"
#include "protocol/ReceivedRecords.h"
#include "protocol/SendBuffer.h"
#include "protocol/LinkBytes.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace {

// The receive windows end a record at its first CR (serial) or its ETX
// (network) and check it with the command they expect.
void SerialRecord(const QByteArray& bytes)
{
    const int cr = int(bytes.indexOf('\r'));
    for (const char* command : {"50", "99", "51", "52"}) {
        if (!CheckSerialRecord(bytes, cr, command[0], command[1]))
            continue;
        if (command[1] == '0') {
            try {
                ParseSerialPluRecord(bytes.left(cr + 1));
            } catch (const AppError&) {
            }
        }
    }
}

void NetworkFrame(const QByteArray& bytes)
{
    const int etx = int(bytes.indexOf(Link::ETX));
    CheckNetworkRecord(bytes, etx, '1', '6');
    // The network windows check only STX, the command and the length field
    // before they parse a PLU reply.
    if (bytes.size() > 6 && bytes[0] == Link::STX && bytes[4] == '1' && bytes[5] == '6') {
        try {
            ParsePluReplyRecord(bytes);
        } catch (const AppError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    SerialRecord(bytes);
    NetworkFrame(bytes);
    return 0;
}
