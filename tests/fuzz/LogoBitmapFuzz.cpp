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
    const auto text = ecr::LogoText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (text && text->size() != std::size_t(ecr::kLogoWidth / 64 * ecr::kLogoHeight) * 18)
        std::abort();
    return 0;
}
