// A logo bitmap as the shop hands it over, read as the library reads it:
// any BMP layout of the logo's size, then the logo lines made from it.
#include "ecrlink/BmpReader.h"
#include "ecrlink/LogoCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bitmap = ecr::ParseBmp(std::string_view(reinterpret_cast<const char*>(data), size), ecr::kLogoSize);
    if (!bitmap)
        return 0;
    if (bitmap->pixels.size() != std::size_t(bitmap->width) * std::size_t(bitmap->height))
        std::abort();
    ecr::LogoLines(*bitmap);
    return 0;
}
