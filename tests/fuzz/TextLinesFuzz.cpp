// libFuzzer target: the fixed-width line reader of the text import (line
// splitting at CR LF, CR or LF, and the byte cuts of every field by a
// layout). The first bytes of the input choose the layout's starts and
// lengths, the rest is the file. Every outcome must be rows or an
// AppError (a line too long for the byte routines), never a crash.
#include "core/AppError.h"
#include "core/CodePage.h"
#include "import/TextSource.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitEnvironment();
    SetCodePageName(QStringLiteral("WINDOWS-1254"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kLayoutBytes = 19 * 2;
    if (size < kLayoutBytes)
        return 0;
    std::array<QString, 19> starts, lengths;
    for (std::size_t k = 0; k < 19; ++k) {
        starts[k] = QString::number(int(data[2 * k]) - 8);       // a few starts below 1
        lengths[k] = QString::number(int(data[2 * k + 1]) - 8);  // and negative lengths
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data + kLayoutBytes), qsizetype(size - kLayoutBytes));
    try {
        const TextLayout layout = ParseTextLayout(starts, lengths);
        for (const QByteArray& line : SplitLines(bytes)) {
            ImportRow row;
            CutTextLine(line, layout, row);
        }
    } catch (const AppError&) {
    }
    return 0;
}
