/*
 * Turns a 384 × 200 picture into logo text. PackLine makes 16 hex digits from 64 pixels, setting a
 * bit for each pixel whose value is exactly 0. LogoLines packs a decoded Bitmap into a vector of
 * lines. LogoText feeds BMP bytes through ReadBmpRows into LogoTextSink, which keeps one row and
 * appends that row's lines, each with CR LF, as each row completes.
 */
#include "ecrlink/LogoCode.h"

namespace ecr {

namespace {

constexpr int kPixelsPerLine = 64;
// 384 / 64 = 6 lines per row, so 6 × 200 = 1200 lines of 16 digits.
constexpr int kLinesPerRow = kLogoWidth / kPixelsPerLine;
constexpr std::size_t kDigitsPerLine = kPixelsPerLine / 4;

// The 16 hex digits of 64 neighbouring pixels of a row.
ECR_PIXEL_LOOP void PackLine(const std::uint32_t* pixel, char* digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < kPixelsPerLine / 8; ++i, pixel += 8) {
        // Pixel 0 lands in bit 0. Example: only the first of eight pixels zero gives byte 0x01,
        // written "01"; all eight zero give "FF".
        const unsigned byte = unsigned(pixel[0] == 0) | unsigned(pixel[1] == 0) << 1 | unsigned(pixel[2] == 0) << 2 |
                              unsigned(pixel[3] == 0) << 3 | unsigned(pixel[4] == 0) << 4 |
                              unsigned(pixel[5] == 0) << 5 | unsigned(pixel[6] == 0) << 6 |
                              unsigned(pixel[7] == 0) << 7;
        *digits++ = kHex[byte >> 4];
        *digits++ = kHex[byte & 0x0F];
    }
}

// Packs each row into the logo text as it is decoded: the picture itself
// is never kept, one row is.
class LogoTextSink : public BmpRowSink {
public:
    std::string text;
    void Begin(int width, int) override
    {
        row_.resize(static_cast<std::size_t>(width));
        // Room for 1200 lines of 18 bytes: 16 digits plus CR LF.
        text.reserve(static_cast<std::size_t>(kLinesPerRow * kLogoHeight) * (kDigitsPerLine + 2));
    }
    // The same buffer serves every row: Begin must size it before Row is called, and RowDone packs
    // it before the next row overwrites it.
    std::uint32_t* Row(int) override { return row_.data(); }
    void RowDone(int) override
    {
        for (int line = 0; line < kLinesPerRow; ++line) {
            char digits[kDigitsPerLine];
            PackLine(row_.data() + line * kPixelsPerLine, digits);
            text.append(digits, kDigitsPerLine);
            text.append("\r\n");
        }
    }

private:
    std::vector<std::uint32_t> row_;
};

} // namespace

std::optional<std::vector<std::string>> LogoLines(const Bitmap& bitmap)
{
    // A bitmap of any other size gives nothing.
    if (bitmap.width != kLogoWidth || bitmap.height != kLogoHeight)
        return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(kLinesPerRow * kLogoHeight);
    for (int y = 0; y < kLogoHeight; ++y) {
        for (int line = 0; line < kLinesPerRow; ++line) {
            std::string digits(kDigitsPerLine, '0');
            PackLine(&bitmap.pixels[static_cast<std::size_t>(y) * kLogoWidth + line * kPixelsPerLine], digits.data());
            lines.push_back(std::move(digits));
        }
    }
    return lines;
}

std::optional<std::string> LogoText(std::string_view bmp)
{
    LogoTextSink sink;
    if (!ReadBmpRows(bmp, kLogoSize, sink))
        return std::nullopt;
    return std::move(sink.text);
}

} // namespace ecr
