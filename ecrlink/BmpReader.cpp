/*
 * Decodes BMP data into 0xRRGGBB pixels and hands them over row by row. ReadBmpRows checks the
 * file header, a 12-byte core header or one of 40 bytes and more, the palette, the channel masks
 * and the size limits. Every refusal comes before the sink's Begin, so a refused file yields no
 * row. Uncompressed rows are read in place at a 4-byte stride, and RLE4/RLE8 streams are first
 * expanded into a buffer of palette indices. ParseBmp collects the rows into a Bitmap; ReadBmpFile
 * reads a file whole and parses it.
 */
#include "ecrlink/BmpReader.h"

#include <array>
#include <fstream>
#include <iterator>

namespace ecr {

namespace {

// Each side is at most 32768, and the area at most 67,108,864 pixels (e.g. 8192×8192). This keeps
// w*h and the buffer sizes bounded.
constexpr int kMaxSide = 32768;
constexpr std::uint64_t kMaxPixels = 64ull * 1024 * 1024;

class Bytes {
public:
    explicit Bytes(std::string_view data) : m_data(data) {}
    bool Has(std::size_t offset, std::size_t count) const
    {
        // Written so that offset + count can't overflow: the subtraction runs only once offset is
        // known to be in range. Example, size 10: Has(8,2) is true and Has(8,3) is false.
        return offset <= m_data.size() && count <= m_data.size() - offset;
    }
    std::uint8_t U8(std::size_t o) const { return static_cast<std::uint8_t>(m_data[o]); }
    // Little-endian: the low byte comes first, as BMP stores it.
    std::uint16_t U16(std::size_t o) const { return static_cast<std::uint16_t>(U8(o) | (U8(o + 1) << 8)); }
    std::uint32_t U32(std::size_t o) const
    {
        return static_cast<std::uint32_t>(U16(o)) | (static_cast<std::uint32_t>(U16(o + 2)) << 16);
    }
    // Reinterprets the four bytes as signed, so a negative height (a top-down file) keeps its
    // sign.
    std::int32_t S32(std::size_t o) const { return static_cast<std::int32_t>(U32(o)); }
    std::size_t Size() const { return m_data.size(); }
    const char* Data() const { return m_data.data(); }

private:
    std::string_view m_data;
};

struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    static Mask From(std::uint32_t m)
    {
        Mask r;
        r.mask = m;
        if (m == 0)
            return r;
        // m is nonzero here, so the loop ends. Example: 0x03E0 gives shift 5 and max 0x1F.
        while (!((m >> r.shift) & 1u))
            ++r.shift;
        r.max = m >> r.shift;
        return r;
    }
    std::uint32_t Channel(std::uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        // Scales to 0–255 with rounding. Example: with a 5-bit max of 31, v = 16 gives (4080 + 15)
        // / 31 = 132.
        const auto scaled = static_cast<std::uint32_t>((v * 255 + max / 2) / max);
        return v != 0 && scaled == 0 ? 1u : scaled; // only a zero channel counts as black
    }
};

// A palette as the pixels use it: 256 entries, black past its own end.
using Colors = std::array<std::uint32_t, 256>;

struct Channels {
    Mask red, green, blue;
    std::uint32_t Rgb(std::uint32_t raw) const
    {
        // A zero mask contributes 0 to its channel.
        return red.Channel(raw) << 16 | green.Channel(raw) << 8 | blue.Channel(raw);
    }
};

ECR_PIXEL_LOOP void OneBitRow(const Bytes& in, std::size_t base, int width, const Colors& colors, std::uint32_t* out)
{
    int x = 0;
    // Eight pixels per byte, the most significant bit first.
    for (; x + 8 <= width; x += 8, out += 8) {
        const std::uint8_t b = in.U8(base + static_cast<std::size_t>(x / 8));
        out[0] = colors[b >> 7];
        out[1] = colors[(b >> 6) & 1];
        out[2] = colors[(b >> 5) & 1];
        out[3] = colors[(b >> 4) & 1];
        out[4] = colors[(b >> 3) & 1];
        out[5] = colors[(b >> 2) & 1];
        out[6] = colors[(b >> 1) & 1];
        out[7] = colors[b & 1];
    }
    // x is still a multiple of 8 when the first loop ends, so bit counts from the top of the
    // partial byte.
    for (int bit = 0; x < width; ++x, ++bit)
        *out++ = colors[(in.U8(base + static_cast<std::size_t>(x / 8)) >> (7 - bit)) & 1];
}

ECR_PIXEL_LOOP void FourBitRow(const Bytes& in, std::size_t base, int width, const Colors& colors, std::uint32_t* out)
{
    int x = 0;
    for (; x + 2 <= width; x += 2, out += 2) {
        const std::uint8_t b = in.U8(base + static_cast<std::size_t>(x / 2));
        out[0] = colors[b >> 4];
        out[1] = colors[b & 0x0F];
    }
    // An odd width leaves one pixel, in the high nibble of the last byte.
    if (x < width)
        *out = colors[in.U8(base + static_cast<std::size_t>(x / 2)) >> 4];
}

ECR_PIXEL_LOOP void ByteRow(const std::uint8_t* index, int width, const Colors& colors, std::uint32_t* out)
{
    for (int x = 0; x < width; ++x)
        out[x] = colors[index[x]];
}

ECR_PIXEL_LOOP void RgbRow(const Bytes& in, std::size_t base, int width, int bpp, const Channels& channels,
                           std::uint32_t* out)
{
    for (int x = 0; x < width; ++x) {
        // bpp/8 bytes per pixel: 2 for 16, 3 for 24 and 4 for 32.
        const std::size_t o = base + static_cast<std::size_t>(x) * static_cast<std::size_t>(bpp / 8);
        switch (bpp) {
        // 24-bit pixels are stored blue, green, red and need no masks; they are reassembled with
        // red in the high byte.
        case 24: out[x] = static_cast<std::uint32_t>(in.U8(o + 2)) << 16 | in.U8(o + 1) << 8 | in.U8(o); break;
        case 16: out[x] = channels.Rgb(in.U16(o)); break;
        default: out[x] = channels.Rgb(in.U32(o)); break;
        }
    }
}

// One uncompressed row of the file from base into out (width pixels); the
// indexed depths go a byte at a time.
void DecodeRow(const Bytes& in, std::size_t base, int width, int bpp, const Colors& colors, const Channels& channels,
               std::uint32_t* out)
{
    switch (bpp) {
    case 1: OneBitRow(in, base, width, colors, out); break;
    case 4: FourBitRow(in, base, width, colors, out); break;
    case 8: {
        // Read through a raw pointer without Has; ReadBmpRows has already checked that all h rows
        // at this stride lie within the data.
        const std::uint8_t* index = reinterpret_cast<const std::uint8_t*>(in.Data()) + base;
        ByteRow(index, width, colors, out);
        break;
    }
    case 16:
    case 24:
    case 32: RgbRow(in, base, width, bpp, channels, out); break;
    }
}

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Decodes an RLE4/RLE8 stream into palette indices (bottom-up order as in
// the file; rows of the full width). Pixels the stream skips keep index 0.
bool DecodeRle(const Bytes& in, std::size_t pos, std::size_t end, int width, int height, bool four,
               std::vector<std::uint8_t>& indices)
{
    // Zero-filled so that pixels the stream skips or never reaches keep index 0.
    indices.assign(static_cast<std::size_t>(width) * height, 0);
    int x = 0, y = 0;
    auto put = [&](std::uint8_t index) {
        // Writes outside the image are dropped, but x still advances so that the rest of the run
        // stays aligned.
        if (x < width && y < height)
            indices[static_cast<std::size_t>(y) * width + x] = index;
        ++x;
    };
    while (pos + 2 <= end) {
        const std::uint8_t count = in.U8(pos), value = in.U8(pos + 1);
        pos += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? static_cast<std::uint8_t>(i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            // A delta needs two more bytes, dx and dy; without them the stream is refused.
            if (pos + 2 > end)
                return false;
            x += in.U8(pos);
            y += in.U8(pos + 1);
            pos += 2;
        } else { // absolute run of `value` pixels, padded to 16 bits
            // RLE4 packs two pixels per byte. Example: value 5 takes 3 bytes, and bytes % 2 pads
            // that to 4.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            if (pos + bytes > end)
                return false;
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = in.U8(pos + (four ? i / 2 : i));
                put(four ? static_cast<std::uint8_t>(i % 2 ? b & 0x0F : b >> 4) : b);
            }
            pos += bytes + (bytes % 2);
        }
        // Once past the last row, nothing more can land in the image.
        if (y > height)
            return true;
    }
    // A stream that ends without an end-of-bitmap marker still counts as decoded.
    return true;
}

} // namespace

bool ReadBmpRows(std::string_view data, std::optional<BmpSize> only, BmpRowSink& sink)
{
    const Bytes in(data);
    // 18 bytes: the 14-byte file header plus the info header's size field at 14.
    if (!in.Has(0, 18) || in.U8(0) != 'B' || in.U8(1) != 'M')
        return false;
    const std::uint32_t pixelOffset = in.U32(10);
    const std::uint32_t headerSize = in.U32(14);
    constexpr std::size_t kInfo = 14;
    // The whole info header, as its own size field gives it, must lie within the data.
    if (!in.Has(kInfo, headerSize))
        return false;

    std::int64_t width = 0, height = 0;
    std::uint32_t bpp = 0, compression = kRgb, colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    std::array<std::uint32_t, 4> masks{};
    std::size_t afterHeader = kInfo + headerSize;

    // The core header has 16-bit sides, no compression and 3-byte palette entries.
    if (headerSize == 12) { // BITMAPCOREHEADER
        width = in.U16(18);
        // Read as signed 16-bit so that a negative height survives.
        height = static_cast<std::int16_t>(in.U16(20));
        bpp = in.U16(24);
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        width = in.S32(18);
        height = in.S32(22);
        bpp = in.U16(28);
        compression = in.U32(30);
        colorsUsed = in.U32(46);
        if (headerSize >= 52) {
            // Headers of 52 bytes and more carry the masks themselves, from offset 54. Only the
            // first three masks feed Channels.
            masks = {in.U32(54), in.U32(58), in.U32(62), headerSize >= 56 ? in.U32(66) : 0u};
        } else if (compression == kBitFields || compression == kAlphaBitFields) {
            // Otherwise the masks follow the 40-byte header, and the palette offset moves past
            // them.
            const std::size_t count = compression == kAlphaBitFields ? 4 : 3;
            if (!in.Has(afterHeader, count * 4))
                return false;
            for (std::size_t i = 0; i < count; ++i)
                masks[i] = in.U32(afterHeader + i * 4);
            afterHeader += count * 4;
        }
    } else {
        return false;
    }

    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    // width and height are 64-bit, so negating the smallest 32-bit height above cannot overflow.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide
        || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixels)
        return false;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // With only given, the image must have exactly that size, or it is refused.
    if (only && (w != only->width || h != only->height))
        return false;

    const bool rle = compression == kRle8 || compression == kRle4;
    if (compression == kRle8 && bpp != 8)
        return false;
    if (compression == kRle4 && bpp != 4)
        return false;
    if ((compression == kBitFields || compression == kAlphaBitFields) && bpp != 16 && bpp != 32)
        return false;
    if (compression != kRgb && !rle && compression != kBitFields && compression != kAlphaBitFields)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // RLE data is accepted only bottom-up.
    if (rle && topDown)
        return false;

    // Palette: an index beyond it is black.
    Colors colors{};
    if (bpp <= 8) {
        // colorsUsed 0 means the full 2^bpp entries, capped at 256. Example: bpp 4 gives 16
        // entries.
        std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > 256)
            count = 256;
        if (!in.Has(afterHeader, count * paletteEntrySize))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t o = afterHeader + i * paletteEntrySize;
            // Entries are stored blue, green, red (plus a reserved byte when 4 bytes wide).
            colors[i] = static_cast<std::uint32_t>(in.U8(o + 2)) << 16 | in.U8(o + 1) << 8 | in.U8(o);
        }
    }

    // Channel masks for 16 and 32 bits.
    if (compression == kRgb) {
        // The defaults without masks: 5-5-5 for 16 bits, 8-8-8 for 32 bits.
        if (bpp == 16)
            masks = {0x7C00, 0x03E0, 0x001F, 0};
        else if (bpp == 32)
            masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    const Channels channels{Mask::From(masks[0]), Mask::From(masks[1]), Mask::From(masks[2])};

    // The pixels must start inside the data.
    if (pixelOffset >= in.Size())
        return false;

    // Every pixel is written once, row by row from the top; a file refused
    // before its pixels hands over no row.
    auto fileRowOf = [&](int y) { return topDown ? y : h - 1 - y; };

    if (rle) {
        // The header's image size bounds the stream when it is nonzero and fits in the data;
        // otherwise the stream runs to the end of the data.
        const std::uint32_t imageSize = in.U32(34);
        std::size_t end = in.Size();
        if (imageSize && in.Has(pixelOffset, imageSize))
            end = pixelOffset + imageSize;
        std::vector<std::uint8_t> indices;
        if (!DecodeRle(in, pixelOffset, end, w, h, compression == kRle4, indices))
            return false;
        sink.Begin(w, h);
        for (int y = 0; y < h; ++y) {
            // indices holds rows in file order; fileRowOf maps sink row y to the file's row.
            // Example: bottom-up with h = 3, y = 0 reads file row 2.
            ByteRow(&indices[static_cast<std::size_t>(fileRowOf(y)) * w], w, colors, sink.Row(y));
            sink.RowDone(y);
        }
        return true;
    }

    // Each row is padded to 32 bits. Example: width 5 at 24 bpp is 120 bits, so the stride is 16
    // bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(w) * bpp + 31) / 32) * 4;
    // The whole pixel area must be present before any row is handed over.
    if (!in.Has(pixelOffset, static_cast<std::size_t>(stride * h)))
        return false;
    sink.Begin(w, h);
    for (int y = 0; y < h; ++y) {
        const std::size_t base = pixelOffset + static_cast<std::size_t>(stride * fileRowOf(y));
        DecodeRow(in, base, w, bpp, colors, channels, sink.Row(y));
        sink.RowDone(y);
    }
    return true;
}

std::optional<Bitmap> ParseBmp(std::string_view data, std::optional<BmpSize> only)
{
    class Whole : public BmpRowSink {
    public:
        Bitmap bitmap;
        void Begin(int width, int height) override
        {
            bitmap.width = width;
            bitmap.height = height;
            // Sized to width*height before any Row call, so the row pointers stay valid.
            bitmap.pixels.resize(static_cast<std::size_t>(width) * height);
        }
        std::uint32_t* Row(int y) override
        {
            // Rows lie contiguously, width pixels apart, top row first.
            return bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width;
        }
    } whole;
    if (!ReadBmpRows(data, only, whole))
        return std::nullopt;
    return std::move(whole.bitmap);
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Binary mode, so the bytes arrive untranslated.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // bad() tells a read error apart from the normal end of the file.
    if (file.bad())
        return std::nullopt;
    return data;
}

std::optional<Bitmap> ReadBmpFile(const std::string& path, std::optional<BmpSize> only)
{
    const std::optional<std::string> data = ReadWholeFile(path);
    if (!data)
        return std::nullopt;
    return ParseBmp(*data, only);
}

} // namespace ecr
