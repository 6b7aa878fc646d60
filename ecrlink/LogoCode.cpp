#include "ecrlink/LogoCode.h"

namespace ecr {

std::optional<std::vector<std::string>> LogoLines(const Bitmap& bitmap)
{
    if (bitmap.width != kLogoWidth || bitmap.height != kLogoHeight)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    lines.reserve(kLogoWidth / 64 * kLogoHeight);
    for (int y = 0; y < kLogoHeight; ++y) {
        std::string line;
        for (int x = 0; x < kLogoWidth; x += 8) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (bitmap.At(x + bit, y) == 0)
                    byte |= 1u << bit;
            line.push_back(kHex[byte >> 4]);
            line.push_back(kHex[byte & 0x0F]);
            if (line.size() == 16) {
                lines.push_back(std::move(line));
                line.clear();
            }
        }
    }
    return lines;
}

} // namespace ecr
