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

namespace {
// The stored text of a layout position that a byte of the input chooses:
// a few starts below 1 and negative lengths among them. Made once, so that
// the run measures the reader rather than the making of these texts.
const QString& PositionText(std::uint8_t byte)
{
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b)
            t[std::size_t(b)] = QString::number(b - 8);
        return t;
    }();
    return texts[byte];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kLayoutBytes = 19 * 2;
    if (size < kLayoutBytes)
        return 0;
    std::array<QString, 19> starts, lengths;
    for (std::size_t k = 0; k < 19; ++k) {
        starts[k] = PositionText(data[2 * k]);
        lengths[k] = PositionText(data[2 * k + 1]);
    }
    const QByteArrayView bytes(data + kLayoutBytes, qsizetype(size - kLayoutBytes));
    try {
        const TextLayout layout = ParseTextLayout(starts, lengths);
        for (QByteArrayView line : LineViews(bytes)) {
            ImportRow row;
            CutTextLine(line, layout, row);
        }
    } catch (const AppError&) {
    }
    return 0;
}
