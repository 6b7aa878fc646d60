#include "ecrlink/LogoCode.h"

namespace ecr {

std::optional<std::vector<std::string>> LogoLines(const Bitmap& bitmap)
{
    if (bitmap.width != kLogoWidth || bitmap.height != kLogoHeight)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    constexpr int kBytesPerLine = 8;
    std::vector<std::string> lines;
    lines.reserve(kLogoWidth / 64 * kLogoHeight);
    for (int y = 0; y < kLogoHeight; ++y) {
        const std::uint32_t* pixel = &bitmap.pixels[static_cast<std::size_t>(y) * kLogoWidth];
        for (int x = 0; x < kLogoWidth; x += 8 * kBytesPerLine) {
            std::string line(2 * kBytesPerLine, '0');
            for (int i = 0; i < kBytesPerLine; ++i, pixel += 8) {
                const unsigned byte = unsigned(pixel[0] == 0) | unsigned(pixel[1] == 0) << 1 |
                                      unsigned(pixel[2] == 0) << 2 | unsigned(pixel[3] == 0) << 3 |
                                      unsigned(pixel[4] == 0) << 4 | unsigned(pixel[5] == 0) << 5 |
                                      unsigned(pixel[6] == 0) << 6 | unsigned(pixel[7] == 0) << 7;
                line[static_cast<std::size_t>(2 * i)] = kHex[byte >> 4];
                line[static_cast<std::size_t>(2 * i + 1)] = kHex[byte & 0x0F];
            }
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

} // namespace ecr
