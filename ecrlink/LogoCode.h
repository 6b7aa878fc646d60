// The receipt logo as text: one line of 16 upper-case hex digits (8 bytes)
// per 64 pixels of a row, rows from the top. In each byte the leftmost of
// its eight pixels is bit 0 and the rightmost bit 7; a bit is set when the
// pixel is exactly black.
#pragma once

#include "ecrlink/BmpReader.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ecr {

inline constexpr int kLogoWidth = 384;
inline constexpr int kLogoHeight = 200;
inline constexpr BmpSize kLogoSize{kLogoWidth, kLogoHeight};
// The logo text file, written in the current folder and read back under
// the same name.
inline constexpr const char* kLogoFileName = "Logo.txt";

// The 1200 lines of a 384 x 200 bitmap; nothing for any other size.
std::optional<std::vector<std::string>> LogoLines(const Bitmap& bitmap);
// The logo text file of a BMP file's bytes: the same lines, each ended by
// CR LF, made row by row as the picture is read; nothing for a picture of
// any other size or one that cannot be read.
std::optional<std::string> LogoText(std::string_view bmp);

} // namespace ecr
