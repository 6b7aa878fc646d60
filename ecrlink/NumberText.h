// Numbers as the register and the host see them: decimal, '.' as the decimal
// point, no thousands separator, whatever the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ecr {

// A currency value: a count of ten-thousandths.
using Currency = std::int64_t;

// General form: up to 15 significant digits, no trailing zeros ("150",
// "12.5"); exponent form ("1.5E20", "1E-6") only when the value has more than
// 15 integer digits or is below 0.00001 in size.
std::string FormatReal(double value);

// A currency value with at most four decimals and no trailing zeros.
std::string FormatCurrency(Currency value);

// Plain decimal digits with a leading '-' when negative.
std::string FormatWhole(std::int64_t value);

// Rounds to the nearest whole number, halves to the even neighbour; nothing
// when the value is not finite or does not fit a 64-bit integer.
std::optional<std::int64_t> RoundHalfEven(double value);

// Parsers of a whole field value (blanks around it allowed); nothing when
// the text is not such a number.
std::optional<double> ParseReal(std::string_view text);
std::optional<Currency> ParseCurrency(std::string_view text);
std::optional<std::int64_t> ParseWhole(std::string_view text);

// Reads as far as the text is a number (leading blanks skipped); 0 when it
// does not start with one.
double ParseRealPrefix(std::string_view text);

// A whole number held in one byte: the value modulo 256.
inline int ToByte(std::int64_t value)
{
    return static_cast<int>(((value % 256) + 256) % 256);
}

} // namespace ecr
