/*
 * Takes the unlock constants from RAVELINK_UNLOCK, with the struct's defaults when it is absent or
 * malformed, and folds a challenge's digits through them to give the answer.
 * CurrentUnlockConstants relies on ParseUnlockConstants, and its result is what
 * ComputeUnlockAnswer expects.
 */
#include "ecrlink/UnlockKey.h"

#include "ecrlink/NumberText.h"

#include <cstdlib>

namespace ecr {

std::optional<UnlockConstants> ParseUnlockConstants(std::string_view text)
{
    std::int64_t values[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',');
        // Parts one and two need a comma after them and part three none, so "1,2" and "1,2,3,4"
        // both fail.
        if ((i < 2) == (comma == std::string_view::npos))
            return std::nullopt;
        const std::string_view part = text.substr(0, comma);
        // Digits only, so signs and spaces are refused before ParseWhole sees the part.
        for (char c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
        const auto value = ParseWhole(part);
        if (!value)
            return std::nullopt;
        values[i] = *value;
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    UnlockConstants k{values[0], values[1], values[2]};
    if (k.mul < 1 || k.mul > 1000000 || k.add < 0 || k.add > 1000000 || k.mod < 2 || k.mod > 1000000000)
        return std::nullopt;
    return k;
}

UnlockConstants CurrentUnlockConstants()
{
    if (const char* value = std::getenv("RAVELINK_UNLOCK"); value && *value)
        if (auto parsed = ParseUnlockConstants(value))
            return *parsed;
    return UnlockConstants{};
}

std::optional<std::int64_t> ComputeUnlockAnswer(std::string_view challengeDigits, const UnlockConstants& k)
{
    if (challengeDigits.empty())
        return std::nullopt;
    std::int64_t acc = 0;
    for (char c : challengeDigits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // With constants in the parsed ranges, acc stays below MOD, so acc * MUL stays under 10^15
        // and fits in 64 bits. Example with 1,0,10 and challenge "12": acc becomes 1, then (1 + 2)
        // % 10 = 3.
        acc = (acc * k.mul + (c - '0') + k.add) % k.mod;
    }
    return acc;
}

} // namespace ecr
