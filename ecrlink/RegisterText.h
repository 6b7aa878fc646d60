// Texts between the host (8-bit, Windows code page 1254, Turkish) and the
// cash register's character set, where the Turkish capitals travel as
// lower-case Latin letters. Byte tables only: nothing here looks at the
// process locale.
#pragma once

#include <string>
#include <string_view>

namespace ecr {

// Upper-cases only the letters a to z; every other byte, the Turkish letters
// included, stays as it is (EncodeRegisterText maps those).
std::string UpperAscii(std::string_view text);

// PC to register: Ç/ç -> c, Ğ/ğ -> d, Ö/ö -> b, Ü/ü -> j, İ/ı -> e,
// Ş/ş -> f, comma -> blank; everything else unchanged.
std::string EncodeRegisterText(std::string_view text);

// Register to PC: ':' -> blank, b -> Ö, c -> Ç, d -> Ğ, e -> İ, f -> Ş,
// j -> Ü; everything else unchanged.
std::string DecodeRegisterText(std::string_view text);

// Upper-case, then encode: the form of every name sent to the register.
inline std::string RegisterName(std::string_view text)
{
    return EncodeRegisterText(UpperAscii(text));
}

// True when the text holds a comma or a byte below 0x20: sent inside a
// command it would add fields or break the line, so it is refused.
bool HasFieldBreaker(std::string_view text);

} // namespace ecr
