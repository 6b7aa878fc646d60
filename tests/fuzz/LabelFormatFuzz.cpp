// A label format file as the shop hands it over: the reader, its count
// check, the description and the file name made from it.
#include "core/AppError.h"
#include "core/LabelFormat.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const LabelFormatFile file = LoadLabelFormatFile(fuzz::WriteScratchFile(bytes));
        if (file.valid) {
            LabelFmtSizeMessage(file, kLabelFmtSerialMaxBytes);
            LabelFmtFileNamePart(LabelFmtDescription(file));
        }
    } catch (const AppError&) {
        // A bad value is refused with an error: what the reader is for.
    }
    return 0;
}
