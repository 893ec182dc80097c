// Integer arithmetic and assignments that the program tests: a 16-bit result out of
// range stops it with run-time error 215, an index or bounded value out of its range
// with 201.  Each reports the caller's place.
#pragma once

#include <cstdint>

#include "numbers/run_time_error.h"

// Returns value as a 16-bit integer; 215 when it does not fit.
inline std::int16_t Int16Result(std::int32_t value, SourcePlace where = {}) {
  if (value < INT16_MIN || value > INT16_MAX) RunTimeErrorReport(ArithmeticOverflow, where);
  return static_cast<std::int16_t>(value);
}

inline std::int16_t AddInt16(std::int16_t a, std::int16_t b, SourcePlace where = {}) {
  return Int16Result(std::int32_t{a} + b, where);
}

inline std::int16_t SubtractInt16(std::int16_t a, std::int16_t b, SourcePlace where = {}) {
  return Int16Result(std::int32_t{a} - b, where);
}

inline std::int16_t MultiplyInt16(std::int16_t a, std::int16_t b, SourcePlace where = {}) {
  return Int16Result(std::int32_t{a} * b, where);
}

// Returns value when low <= value <= high; 201 otherwise.
inline std::int32_t InRange(std::int32_t value, std::int32_t low, std::int32_t high,
                            SourcePlace where = {}) {
  if (value < low || value > high) RunTimeErrorReport(RangeCheckError, where);
  return value;
}
