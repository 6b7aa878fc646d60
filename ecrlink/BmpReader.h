// A small reader of Windows BMP files: every common layout (core, info and
// V2 to V5 headers; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed,
// RLE4, RLE8 and bit-field masks; bottom-up and top-down rows). Every read is
// bounds-checked: an unreadable file gives no bitmap, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Marks a loop over every pixel of a picture that holds no decision of its
// own: a fuzzer learns nothing from tracing its comparisons, which would
// otherwise take most of the time a picture takes to read. The decisions
// (depth, compression, bounds) stay traced in its callers.
#if defined(__clang__)
#define ECR_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define ECR_PIXEL_LOOP
#endif

namespace ecr {

// Leaves new pixels unset: the reader writes every pixel once, so a
// picture is not cleared before it is decoded.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct Bitmap {
    int width = 0;
    int height = 0;
    // Row by row from the top, pixel by pixel from the left; 0x00RRGGBB.
    std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct BmpSize {
    int width = 0;
    int height = 0;
};

// Where the rows of a picture go as they are decoded, from the top: Begin
// once the file is known to be readable, then for each row the place of
// its pixels and, once they stand there, RowDone.
class BmpRowSink {
public:
    virtual ~BmpRowSink() = default;
    virtual void Begin(int width, int height) = 0;
    virtual std::uint32_t* Row(int y) = 0;
    virtual void RowDone(int /*y*/) {}
};

// With a size, a picture of any other size is refused: its header says so
// before a pixel is decoded or stored. ReadBmpRows hands over no row of a
// file it refuses.
bool ReadBmpRows(std::string_view bytes, std::optional<BmpSize> only, BmpRowSink& sink);
std::optional<Bitmap> ParseBmp(std::string_view bytes, std::optional<BmpSize> only = std::nullopt);
std::optional<Bitmap> ReadBmpFile(const std::string& path, std::optional<BmpSize> only = std::nullopt);
// A file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace ecr
