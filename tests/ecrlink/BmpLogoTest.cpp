/*
 * Builds BMP files in memory and checks that ParseBmp decodes 1-, 24- and 32-bit uncompressed
 * pictures and an RLE8 picture, in both row orders, and refuses truncated or inconsistent files.
 * It then checks that LogoLines and LogoText turn a picture of exactly the logo size into lines of
 * sixteen hex digits, and give nothing for any other size. MakeBmp fills in only the header fields
 * the reader needs and takes colours as 0xRRGGBB with y counted from the top. Each test can
 * therefore compare At(x, y) against the same function that drew the picture.
 */
#include "ecrlink/BmpReader.h"
#include "ecrlink/LogoCode.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ecr;

namespace {

// Writes the low byte first, the little-endian order BMP headers use: 0x1234 puts 0x34 at `at` and
// 0x12 at `at + 1`. Both positions must already lie inside the string.
void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Two Put16 calls, low half first, give the four little-endian bytes of a 32-bit field.
void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}

// A BMP with a 40-byte info header; pixel(x, y) gives 0xRRGGBB, y from the top.
std::string MakeBmp(int width, int height, int bpp, bool topDown,
                    const std::function<std::uint32_t(int, int)>& pixel)
{
    // Only 1-bit pictures get a palette, with two 4-byte entries; 24- and 32-bit pixels carry
    // their colour directly.
    const int paletteCount = bpp == 1 ? 2 : 0;
    // Pixel data follows the 14-byte file header, the 40-byte info header and the palette: offset
    // 54 for 24 and 32 bits, 62 for 1 bit.
    const std::size_t offset = 14 + 40 + paletteCount * 4;
    // Rows are padded to whole 4-byte words. Width 5 at 24 bits: (120 + 31) / 32 = 4 words, so 16
    // bytes, one more than the 15 pixel bytes. Width 9 at 1 bit: (9 + 31) / 32 = 1 word, so 4
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    // The zero fill covers row padding, leaves the compression field at offset 30 as 0
    // (uncompressed), and leaves 1-bit pixels at palette index 0 unless set below.
    std::string s(offset + stride * height, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<std::uint32_t>(s.size()));
    Put32(s, 10, static_cast<std::uint32_t>(offset));
    Put32(s, 14, 40);
    Put32(s, 18, static_cast<std::uint32_t>(width));
    // A negative height marks a top-down file. The cast stores the two's-complement bits of
    // -height.
    Put32(s, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    Put16(s, 26, 1);
    Put16(s, 28, static_cast<unsigned>(bpp));
    if (bpp == 1) { // palette: 0 black, 1 white
        Put32(s, 54, 0x000000);
        Put32(s, 58, 0xFFFFFF);
    }
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the bottom picture row first. With height 3, picture row y = 0
        // goes to file row 2.
        const int fileRow = topDown ? y : height - 1 - y;
        const std::size_t base = offset + stride * fileRow;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = pixel(x, y);
            if (bpp == 1) {
                // Any colour other than exactly 0 becomes index 1, white. Bit 7 of a byte holds
                // the leftmost of its eight pixels, so x = 8 sets 0x80 in the row's second byte.
                if (rgb != 0)
                    s[base + x / 8] = static_cast<char>(s[base + x / 8] | (0x80 >> (x % 8)));
            } else if (bpp == 24) {
                // 24-bit pixels are stored blue, green, red.
                s[base + x * 3] = static_cast<char>(rgb & 0xFF);
                s[base + x * 3 + 1] = static_cast<char>((rgb >> 8) & 0xFF);
                s[base + x * 3 + 2] = static_cast<char>((rgb >> 16) & 0xFF);
            } else if (bpp == 32) {
                // Put32 of 0x00RRGGBB writes the bytes B, G, R, 0, so the fourth byte is always
                // zero.
                Put32(s, base + x * 4, rgb);
            }
        }
    }
    return s;
}

// All-white picture for tests where the content does not matter.
const auto kWhite = [](int, int) -> std::uint32_t { return 0xFFFFFF; };

} // namespace

TEST(BmpReader, ReadsTheCommonUncompressedLayouts)
{
    // Black where x == y, white elsewhere; a near-black pixel at (2, 0).
    auto pattern = [](int x, int y) -> std::uint32_t {
        if (x == y)
            return 0;
        // The single near-black pixel shows that 24- and 32-bit reads keep the exact colour
        // instead of rounding it to black.
        return x == 2 && y == 0 ? 0x000001 : 0xFFFFFF;
    };
    for (int bpp : {24, 32}) {
        for (bool topDown : {false, true}) {
            // Every combination of depth and row order must give the same 5 x 3 picture.
            const auto bmp = ParseBmp(MakeBmp(5, 3, bpp, topDown, pattern));
            ASSERT_TRUE(bmp) << bpp << topDown;
            EXPECT_EQ(bmp->width, 5);
            EXPECT_EQ(bmp->height, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(bmp->At(x, y), pattern(x, y)) << bpp << " " << x << "," << y;
        }
    }
    // Width 9 makes each row spill into a second byte. Pixel (8, 1) is the first bit of that byte
    // in the bottom row, which is file row 0 in this bottom-up file.
    const auto mono = ParseBmp(MakeBmp(9, 2, 1, false, [](int x, int y) -> std::uint32_t {
        return x == 8 && y == 1 ? 0 : 0xFFFFFF;
    }));
    ASSERT_TRUE(mono);
    // Palette indexes come back as the palette's colours, not as raw indexes.
    EXPECT_EQ(mono->At(8, 1), 0u);
    EXPECT_EQ(mono->At(7, 1), 0xFFFFFFu);
}

TEST(BmpReader, ReadsRle8)
{
    // 4 x 2, palette 0 black, 1 white; bottom row "1100", top row "0111".
    std::string s(14 + 40 + 8, '\0');
    // MakeBmp writes no compressed data, so the RLE8 file is laid out here by hand: headers plus
    // two 4-byte palette entries.
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 14, 40);
    Put32(s, 18, 4);
    Put32(s, 22, 2);
    Put16(s, 26, 1);
    Put16(s, 28, 8);
    // Compression 1 at offset 30 selects RLE8; offset 46 holds the colour count. Palette entry 0
    // stays zero (black) and entry 1, at 58, is white.
    Put32(s, 30, 1); // RLE8
    Put32(s, 46, 2);
    Put32(s, 58, 0xFFFFFF);
    // The explicit length keeps the embedded zero bytes, where a plain char* constructor would
    // stop at the first one.
    const std::string data("\x02\x01\x02\x00\x00\x00" "\x01\x00\x03\x01\x00\x01", 12);
    // The pixel offset is the header's current size, so the compressed data appended next starts
    // right after the palette.
    Put32(s, 10, static_cast<std::uint32_t>(s.size()));
    s += data;
    Put32(s, 34, static_cast<std::uint32_t>(data.size()));
    const auto bmp = ParseBmp(s);
    ASSERT_TRUE(bmp);
    // At counts y from the top, so in this 2-row file y = 1 is the bottom row, the first one
    // stored.
    EXPECT_EQ(bmp->At(0, 1), 0xFFFFFFu);
    EXPECT_EQ(bmp->At(2, 1), 0u);
    EXPECT_EQ(bmp->At(0, 0), 0u);
    EXPECT_EQ(bmp->At(3, 0), 0xFFFFFFu);
}

TEST(BmpReader, RefusesBrokenFiles)
{
    // Each case below changes one thing in this valid 4 x 4 file.
    const std::string good = MakeBmp(4, 4, 24, false, kWhite);
    EXPECT_TRUE(ParseBmp(good));
    EXPECT_FALSE(ParseBmp(""));
    EXPECT_FALSE(ParseBmp("BM"));
    // Dropping the last byte leaves the final row one byte short.
    EXPECT_FALSE(ParseBmp(good.substr(0, good.size() - 1))); // pixels cut short
    std::string notBmp = good;
    notBmp[0] = 'X';
    EXPECT_FALSE(ParseBmp(notBmp));
    std::string badDepth = good;
    Put16(badDepth, 28, 7);
    EXPECT_FALSE(ParseBmp(badDepth));
    std::string huge = good;
    // A width whose rows could never fit in the file's bytes must be refused.
    Put32(huge, 18, 0x7FFFFFFF);
    EXPECT_FALSE(ParseBmp(huge));
    std::string badOffset = good;
    // A pixel offset far past the end of the file.
    Put32(badOffset, 10, 0xFFFFFFF0);
    EXPECT_FALSE(ParseBmp(badOffset));
    EXPECT_FALSE(ReadBmpFile("/nonexistent/logo.bmp"));
}

TEST(LogoCode, LinesOfSixteenHexDigitsLeftmostPixelInBitZero)
{
    // The expected strings show the bit layout: black is a set bit, each byte packs eight pixels
    // with the leftmost in bit 0, and each byte is written as two hex digits.
    const auto firstBlack = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight, 1, false, [](int x, int y) -> std::uint32_t {
        return x == 0 && y == 0 ? 0 : 0xFFFFFF;
    }));
    ASSERT_TRUE(firstBlack);
    const auto lines = LogoLines(*firstBlack);
    ASSERT_TRUE(lines);
    // A logo-size picture always yields 1200 lines.
    ASSERT_EQ(lines->size(), 1200u);
    EXPECT_EQ((*lines)[0], "01" + std::string(14, '0'));
    EXPECT_EQ((*lines)[1], std::string(16, '0'));

    // A 24-bit top-down picture gives the same bits, so depth and row order do not change the
    // result; x = 7 lands in bit 7, giving "80".
    const auto eighth = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight, 24, true, [](int x, int y) -> std::uint32_t {
        return x == 7 && y == 0 ? 0 : 0xFFFFFF;
    }));
    ASSERT_TRUE(eighth);
    EXPECT_EQ((*LogoLines(*eighth))[0], "80" + std::string(14, '0'));

    const auto lastRowLastPixel = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight, 24, false, [](int x, int y) -> std::uint32_t {
        return x == kLogoWidth - 1 && y == kLogoHeight - 1 ? 0 : 0xFFFFFF;
    }));
    // The last pixel of the picture sets the high bit of the last byte of the last line.
    EXPECT_EQ(LogoLines(*lastRowLastPixel)->back(), std::string(14, '0') + "80");

    const auto white = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight, 24, false, kWhite));
    ASSERT_TRUE(white);
    const auto whiteLines = LogoLines(*white);
    ASSERT_TRUE(whiteLines);
    // White pixels are clear bits, so an all-white logo gives only zero digits.
    for (const std::string& line : *whiteLines)
        ASSERT_EQ(line, std::string(16, '0'));
}

TEST(LogoCode, OnlyTheLogoSize)
{
    // One row too many is enough for LogoLines to give nothing.
    const auto tall = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight + 1, 1, false, kWhite));
    ASSERT_TRUE(tall);
    EXPECT_FALSE(LogoLines(*tall));
}

TEST(LogoCode, APictureOfAnotherSizeIsRefusedFromItsHeader)
{
    // Top-down or bottom-up, the logo's size is read; any other size gives
    // nothing, even when its pixels are missing altogether.
    for (const bool topDown : {false, true}) {
        // Passing kLogoSize makes ParseBmp check the header's size before it reads any pixels.
        const auto logo = ParseBmp(MakeBmp(kLogoWidth, kLogoHeight, 24, topDown, kWhite), kLogoSize);
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->pixels.size(), std::size_t(kLogoWidth) * kLogoHeight);
    }
    // Swapped width and height are refused as well.
    for (const auto& [width, height] : {std::pair{kLogoWidth, kLogoHeight + 1}, std::pair{kLogoWidth - 1, kLogoHeight},
                                        std::pair{kLogoHeight, kLogoWidth}}) {
        EXPECT_FALSE(ParseBmp(MakeBmp(width, height, 1, false, kWhite), kLogoSize)) << width << "x" << height;
    }
    // The header claims 8192 x 8192 while the file holds only 4 x 4 pixels; the size check alone
    // must refuse it.
    std::string vast = MakeBmp(4, 4, 24, false, kWhite);
    Put32(vast, 18, 8192);
    Put32(vast, 22, 8192);
    EXPECT_FALSE(ParseBmp(vast, kLogoSize));
}

TEST(LogoCode, TheLogoTextHoldsTheLinesOfThePictureEachEndedByCrLf)
{
    // 0x102030 is non-zero, so MakeBmp stores it as white in the 1-bit file but as a dark colour
    // at 24 and 32 bits. The test only needs LogoText to agree with LogoLines on the same file.
    const auto pattern = [](int x, int y) -> std::uint32_t { return (x * 7 + y * 3) % 5 == 0 ? 0 : 0x102030; };
    for (const int bpp : {1, 24, 32}) {
        const std::string bmp = MakeBmp(kLogoWidth, kLogoHeight, bpp, bpp == 24, pattern);
        const auto lines = LogoLines(*ParseBmp(bmp));
        ASSERT_TRUE(lines);
        std::string joined;
        for (const std::string& line : *lines)
            joined += line + "\r\n";
        // LogoText takes the raw file bytes, parses them and joins the lines, each followed by CR
        // LF.
        EXPECT_EQ(LogoText(bmp), joined) << bpp;
    }
    // A wrong size or an empty file gives no text at all.
    EXPECT_FALSE(LogoText(MakeBmp(kLogoWidth, kLogoHeight + 1, 1, false, kWhite)));
    EXPECT_FALSE(LogoText(""));
}
