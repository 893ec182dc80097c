// The multiplier of the report's hash tables: 2^64 divided by the golden ratio, made odd
// (Fibonacci hashing).  A key times it, modulo 2^64, spreads keys that differ in few or
// low bits over the high bits of the product, which choose the slot.
#pragma once

#include <cstdint>

inline constexpr std::uint64_t FibonacciHashMultiplier = 0x9E3779B97F4A7C15;
static_assert(FibonacciHashMultiplier % 2 == 1, "odd, so that distinct keys stay distinct");
