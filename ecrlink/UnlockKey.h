// The register's unlock step: the answer to its challenge.
//
// The answer is a fixed function of the challenge's decimal digits d1..dn
// (left to right), with three constants MUL, ADD and MOD:
//
//     acc = 0;  for each digit d: acc = (acc * MUL + d + ADD) mod MOD
//
// The constants come from the environment variable RAVELINK_UNLOCK as
// "MUL,ADD,MOD" (decimal; 1 <= MUL <= 1000000, 0 <= ADD <= 1000000,
// 2 <= MOD <= 1000000000). When it is missing or malformed the built-in
// default "31,17,99991" holds. Neither the constants nor the answer are ever
// logged. This file is the one place that knows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ecr {

struct UnlockConstants {
    std::int64_t mul = 31;
    std::int64_t add = 17;
    std::int64_t mod = 99991;
};

// The constants in force (RAVELINK_UNLOCK or the default).
UnlockConstants CurrentUnlockConstants();

// Parses "MUL,ADD,MOD"; nothing when malformed or out of range.
std::optional<UnlockConstants> ParseUnlockConstants(std::string_view text);

// The answer to a challenge; nothing when the challenge is empty or holds
// anything but decimal digits.
std::optional<std::int64_t> ComputeUnlockAnswer(std::string_view challengeDigits, const UnlockConstants& k);

} // namespace ecr
