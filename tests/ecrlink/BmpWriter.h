/*
 * Writes BMP files to disk for the logo tests in more layouts than an in-memory builder covers:
 * paletted 1, 4 and 8 bits, 16-bit 5-6-5, 24 and 32 bits, with 40-, 108- or 124-byte info headers
 * and optional bit-field masks. WriteBmp first works out row padding, mask and palette sizes and
 * the pixel offset. It then emits the file and info headers, the masks or V4/V5 colour fields, the
 * palette from BmpPalette and the padded rows, bottom-up unless the layout says top-down. Paletted
 * pixels are found by exact colour match in that same palette.
 */
#pragma once
// Writes small BMP files in the common layouts for the logo tests.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace host {

// The defaulted == compares all three channels; indexOf relies on it for exact palette lookups.
struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct BmpLayout {
    int bitsPerPixel;   // 1, 4, 8 (palette), 16 (5-6-5 bit fields), 24, 32
    bool topDown;       // negative height
    const char* name;
    std::uint32_t headerSize = 40;   // 40 (BITMAPINFOHEADER), 108 (V4), 124 (V5)
    bool bitFields = false;          // 32 bits: BI_BITFIELDS with masks (16 bits always)
};

// The palette of the paletted layouts: white first, black last, so a reader
// that takes an index for a colour goes wrong.
inline std::vector<Rgb> BmpPalette(int bits)
{
    // Every entry starts mid-grey. A 1-bit palette has only two entries, so it ends up as just
    // white and black.
    std::vector<Rgb> palette(std::size_t{1} << bits, Rgb{200, 200, 200});
    palette.front() = {255, 255, 255};
    palette.back() = {0, 0, 0};
    if (palette.size() > 2) palette[1] = {8, 0, 0};   // nearly black is not black
    return palette;
}

inline void WriteBmp(const std::string& path, int width, int height, BmpLayout layout,
                     const std::function<Rgb(int x, int y)>& pixel)
{
    const int bits = layout.bitsPerPixel;
    const bool paletted = bits <= 8;
    const std::vector<Rgb> palette = paletted ? BmpPalette(bits) : std::vector<Rgb>{};
    // Rows are padded to 4-byte words. For example, width 3 at 4 bits is (12 + 31) / 32 = 1 word,
    // so 4 bytes.
    const std::uint32_t rowBytes = ((static_cast<std::uint32_t>(width) * bits + 31) / 32) * 4;
    const bool fields = bits == 16 || layout.bitFields;
    // Four bytes per palette entry: 8 for 1 bit, 64 for 4 bits, 1024 for 8 bits, none for direct
    // colour.
    const std::uint32_t paletteBytes = static_cast<std::uint32_t>(palette.size()) * 4;
    // Masks follow a 40-byte header; the V4 and V5 headers hold them inside.
    const std::uint32_t maskBytes = fields && layout.headerSize == 40 ? 12 : 0;
    // For example, 16 bits with a 40-byte header gives 14 + 40 + 12 + 0 = 66, and 8 bits with a
    // 124-byte header gives 14 + 124 + 0 + 1024 = 1162.
    const std::uint32_t offset = 14 + layout.headerSize + maskBytes + paletteBytes;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(height);

    std::string out;
    // Both helpers append little-endian, matching the BMP field order.
    auto u16 = [&](std::uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out += "BM";
    // File size, then the reserved word, then the pixel offset.
    u32(offset + imageBytes);
    u32(0);
    u32(offset);
    u32(layout.headerSize);
    u32(static_cast<std::uint32_t>(width));
    u32(static_cast<std::uint32_t>(layout.topDown ? -height : height));
    u16(1);
    u16(static_cast<std::uint32_t>(bits));
    // Compression 3 is used for every 16-bit file and for 32-bit files that ask for bit fields.
    u32(fields ? 3 : 0);   // BI_BITFIELDS or BI_RGB
    u32(imageBytes);
    u32(2835);
    u32(2835);
    // The colours-used field equals the palette size, so it is 0 for direct colour.
    u32(static_cast<std::uint32_t>(palette.size()));
    u32(0);
    // The 5-6-5 masks for 16 bits, and byte-wide masks otherwise.
    const std::uint32_t red = bits == 16 ? 0xF800 : 0x00FF0000;
    const std::uint32_t green = bits == 16 ? 0x07E0 : 0x0000FF00;
    const std::uint32_t blue = bits == 16 ? 0x001F : 0x000000FF;
    // Mask fields are zeroed when the layout uses no bit fields; only 32 bits gets an alpha mask.
    if (layout.headerSize >= 108) {
        u32(fields ? red : 0);
        u32(fields ? green : 0);
        u32(fields ? blue : 0);
        u32(bits == 32 ? 0xFF000000 : 0);   // alpha
        u32(0x73524742);                    // 'sRGB'
        // Twelve words give 36 bytes of end points and 12 of gamma, which brings the header to 108
        // bytes; the V5 header adds four more words to reach 124.
        for (int i = 0; i < 12; ++i) u32(0);  // end points and gamma
        if (layout.headerSize == 124)
            for (int i = 0; i < 4; ++i) u32(0);
    } else if (fields) {
        u32(red);
        u32(green);
        u32(blue);
    }
    // Palette entries are stored blue, green, red, then a zero byte.
    for (const Rgb& c : palette) {
        out += char(c.b); out += char(c.g); out += char(c.r); out += char(0);
    }
    // A colour missing from the palette falls back to index 0, which is white, so paletted
    // pictures must be drawn with palette colours.
    auto indexOf = [&](Rgb c) {
        for (std::size_t i = 0; i < palette.size(); ++i)
            if (palette[i] == c) return static_cast<int>(i);
        return 0;
    };
    for (int row = 0; row < height; ++row) {
        const int y = layout.topDown ? row : height - 1 - row;
        std::string line(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const Rgb c = pixel(x, y);
            if (paletted) {
                const int index = indexOf(c);
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 0 shifts
                // by 4 and x = 1 by 0; at 1 bit, x = 0 shifts by 7.
                const int shift = 8 - bits - (bit % 8);
                line[bit / 8] = char(line[bit / 8] | (index << shift));
            } else if (bits == 16) {
                // Keeps the top 5, 6 and 5 bits of red, green and blue, so white becomes 0xFFFF;
                // the value is stored low byte first.
                const std::uint32_t v = (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3);
                line[static_cast<std::size_t>(x) * 2] = char(v & 0xFF);
                line[static_cast<std::size_t>(x) * 2 + 1] = char(v >> 8);
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (bits / 8);
                line[at] = char(c.b);
                line[at + 1] = char(c.g);
                line[at + 2] = char(c.r);
                // An opaque alpha byte, matching the alpha mask written for 32 bits.
                if (bits == 32) line[at + 3] = char(0xFF);
            }
        }
        out += line;
    }
    // Truncates any existing file. The temporary stream is flushed and closed at the end of the
    // statement, and a failed open is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

}  // namespace host
