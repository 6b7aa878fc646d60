/*
 * Converts numbers to and from the decimal text that the register and host exchange, using
 * std::to_chars and std::from_chars so the process locale never applies. Reals are formatted in
 * plain or exponent form. Currency is a scaled integer written with up to four decimals. The
 * whole-field parsers trim blanks, accept one leading '+', and return nothing unless the entire
 * field is a number. ParseRealPrefix instead stops at the first character that is not part of a
 * number and falls back to 0.
 */
#include "ecrlink/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ecr {

namespace {

// Only blanks are stripped; a tab or any other whitespace stays and makes the parsers refuse the
// field.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string FormatReal(double value)
{
    if (!std::isfinite(value))
        return value != value ? "NAN" : (value > 0 ? "INF" : "-INF");
    // -0.0 compares equal to 0.0 and so also prints as "0", without a sign.
    if (value == 0.0)
        return "0";

    // 15 significant digits, scientific: "d.dddddddddddddde+XX".
    char buf[64];
    // Precision 14 after the point gives 15 significant digits, rounded by to_chars; e.g. 12.5
    // becomes "1.25000000000000e+01".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    std::string out;
    if (sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    const std::size_t ePos = sci.find('e');
    std::string digits;
    // Collects the mantissa digits without the point: "125000000000000" for 12.5.
    for (char c : sci.substr(0, ePos))
        if (c != '.')
            digits.push_back(c);
    int exponent = 0;
    // from_chars takes a leading '-' but not '+', so a '+' after 'e' is stepped over.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    // Drops trailing zeros but always keeps one digit; 12.5 keeps "125".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // Exponent form is used for 16 or more integer digits or for a size under 0.00001: 1e-6 gives
    // "1E-6" and 1.5e20 gives "1.5E20".
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.append(std::to_string(exponent));
        return out;
    }
    if (exponent >= 0) {
        const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
        // When there are fewer digits than integer places, zeros are added: 150 has digits "15"
        // and exponent 2, giving "15" plus one "0".
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            // For 12.5, exponent 1 means two integer digits: "12", then ".", then "5".
            out.append(digits, 0, intDigits);
            out.push_back('.');
            out.append(digits, intDigits);
        }
        return out;
    }
    out.append("0.");
    // Exponent -e needs e-1 zeros after the point: 0.000012 has exponent -5, giving "0." plus four
    // zeros plus "12".
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
    return out;
}

std::string FormatCurrency(Currency value)
{
    std::string out;
    std::uint64_t magnitude;
    if (value < 0) {
        out.push_back('-');
        // Negating value + 1 before the cast and then adding 1 gives the magnitude without
        // overflowing on the most negative int64.
        magnitude = static_cast<std::uint64_t>(-(value + 1)) + 1;
    } else {
        magnitude = static_cast<std::uint64_t>(value);
    }
    out.append(std::to_string(magnitude / 10000));
    std::string frac = std::to_string(magnitude % 10000);
    // Pads the remainder to four places before trimming: 500 gives "0500", then ".05"; 15000 gives
    // "1.5"; 20000 leaves no fraction and prints "2".
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty()) {
        out.push_back('.');
        out.append(frac);
    }
    return out;
}

std::string FormatWhole(std::int64_t value)
{
    return std::to_string(value);
}

std::optional<std::int64_t> RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double floor = std::floor(value);
    const double diff = value - floor;
    double rounded = floor;
    // Rounds up past the half, and at exactly half only when floor is odd: 2.5 stays 2, 3.5
    // becomes 4, and -2.5 (floor -3, odd) becomes -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    // 2^63 is exactly representable; everything below it fits.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::optional<double> ParseReal(std::string_view text)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Once one '+' is removed, a second '+' or an empty field is refused; a '-' is left for
    // from_chars to read.
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Refuses a partial parse, an out-of-range value, and the "inf" and "nan" spellings that
    // from_chars accepts.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Currency> ParseCurrency(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    // A bare sign, an empty field or a lone "." has no digits and is refused; "5." and ".5" are
    // both accepted.
    if (whole.empty() && frac.empty())
        return std::nullopt;
    for (char c : whole)
        if (c < '0' || c > '9')
            return std::nullopt;
    for (char c : frac)
        if (c < '0' || c > '9')
            return std::nullopt;

    // Caps the whole part so that units * 10000, plus the rounding step below, cannot overflow
    // int64.
    constexpr std::int64_t kMaxWhole = std::numeric_limits<std::int64_t>::max() / 10000 - 1;
    std::int64_t units = 0;
    for (char c : whole) {
        units = units * 10 + (c - '0');
        if (units > kMaxWhole)
            return std::nullopt;
    }
    std::int64_t tenThousandths = 0;
    for (std::size_t i = 0; i < 4; ++i)
        tenThousandths = tenThousandths * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    // For example, "1.23455" gives 12345 + 1, which is 1.2346; digits past the fifth decimal are
    // ignored.
    if (frac.size() > 4 && frac[4] >= '5')
        ++tenThousandths; // round half away from zero at the fifth decimal
    const Currency value = units * 10000 + tenThousandths;
    return negative ? -value : value;
}

std::optional<std::int64_t> ParseWhole(std::string_view text)
{
    text = Trim(text);
    // The integer from_chars takes '-' but not '+', hence the strip; text out of range fails with
    // an error code and gives nothing.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

double ParseRealPrefix(std::string_view text)
{
    // Only leading blanks are skipped, and anything after the number is ignored: "12.5kg" gives
    // 12.5.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // No number at the start, a value out of range, or inf or nan all give 0.
    if (res.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

} // namespace ecr
