// A small reader of Windows BMP files: every common layout (core, info and
// V2 to V5 headers; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed,
// RLE4, RLE8 and bit-field masks; bottom-up and top-down rows). Every read is
// bounds-checked: an unreadable file gives no bitmap, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ecr {

struct Bitmap {
    int width = 0;
    int height = 0;
    // Row by row from the top, pixel by pixel from the left; 0x00RRGGBB.
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Bitmap> ParseBmp(std::string_view bytes);
std::optional<Bitmap> ReadBmpFile(const std::string& path);

} // namespace ecr
