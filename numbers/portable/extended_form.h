// The portable form of Extended (numbers/extended.h): a value type holding the x87's
// memory image, every operation worked out by numbers/portable/soft_extended.h.  A fault stops
// the program at once with run-time error 207 (invalid operation), 200 (division by
// zero) or 205 (overflow), reported at the place of the code that made the operation:
// the checking operators are always inlined, also in a build without optimisation, so
// that the report's return address lies in the caller.
//
// Nothing converts from long double: a long double literal or value left in the code
// does not compile here, so that no native format (binary128 on ARM64, double on some
// systems) can change a bit behind the program's back.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

#include "numbers/portable/soft_extended.h"
#include "numbers/portable/soft_literal.h"
#include "numbers/run_time_error.h"

inline constexpr bool ExtendedIsNative = false;

// Stops the program with the run-time error of the first of `faults` (invalid
// operation before division by zero before overflow); never returns.
[[noreturn]] void ReportArithmeticFault(unsigned faults);

// The run-time error a fault of the operations stops the program with.
constexpr int ErrorNumberOfArithmeticFaults(unsigned faults) {
  if (faults & SoftInvalidOperation) return InvalidFloatingPointOperation;
  if (faults & SoftDivisionByZero) return DivisionByZero;
  return FloatingPointOverflow;
}

class Extended {
 public:
  constexpr Extended() = default;
  template <std::integral T>
  constexpr Extended(T value)  // NOLINT: integers mix into expressions exactly
      : Image(Of(value)) {}
  constexpr Extended(double value)  // NOLINT: so do doubles
      : Image(Checked(SoftOfDouble(std::bit_cast<std::uint64_t>(value)))) {}
  constexpr Extended(SoftWide value)  // NOLINT: 128-bit integers round once
      : Image(OfWide(false, value)) {}
  constexpr Extended(SoftSignedWide value)  // NOLINT
      : Image(OfWide(value < 0, value < 0 ? SoftWide{0} - static_cast<SoftWide>(value)
                                          : static_cast<SoftWide>(value))) {}
  Extended(long double) = delete;

  static constexpr Extended OfImage(ExtendedImage image) {
    Extended x;
    x.Image = image;
    return x;
  }
  constexpr ExtendedImage Bits() const { return Image; }

  template <std::integral T>
  explicit constexpr operator T() const {
    const SoftInteger truncated = SoftTruncate(Image);
    const bool fits = truncated.Fits && InRange<T>(truncated);
    if (!fits) ReportArithmeticFault(SoftInvalidOperation);
    // Negated in 64 unsigned bits, where -2^63 wraps to itself, then narrowed: the value
    // is in T's range, so the narrowing keeps it.
    const std::uint64_t bits = truncated.Negative ? ~truncated.Magnitude + 1 : truncated.Magnitude;
    return static_cast<T>(bits);
  }
  explicit constexpr operator double() const {
    const SoftDouble converted = SoftToDouble(Image);
    if (converted.Faults != 0) ReportArithmeticFault(converted.Faults);
    return std::bit_cast<double>(converted.Bits);
  }

  [[gnu::always_inline]] friend constexpr Extended operator+(Extended a, Extended b) {
    return OfImage(Checked(SoftAdd(a.Image, b.Image)));
  }
  [[gnu::always_inline]] friend constexpr Extended operator-(Extended a, Extended b) {
    return OfImage(Checked(SoftSubtract(a.Image, b.Image)));
  }
  [[gnu::always_inline]] friend constexpr Extended operator*(Extended a, Extended b) {
    return OfImage(Checked(SoftMultiply(a.Image, b.Image)));
  }
  [[gnu::always_inline]] friend constexpr Extended operator/(Extended a, Extended b) {
    return OfImage(Checked(SoftDivide(a.Image, b.Image)));
  }
  // The x87's fchs: only the sign changes, also of a zero or a NaN.
  constexpr Extended operator-() const {
    return OfImage(
        {Image.Significand, static_cast<std::uint16_t>(Image.SignAndExponent ^ ImageSignBit)});
  }
  constexpr Extended operator+() const { return *this; }
  constexpr Extended& operator+=(Extended b) { return *this = *this + b; }
  constexpr Extended& operator-=(Extended b) { return *this = *this - b; }
  constexpr Extended& operator*=(Extended b) { return *this = *this * b; }
  constexpr Extended& operator/=(Extended b) { return *this = *this / b; }

  [[gnu::always_inline]] friend constexpr bool operator==(Extended a, Extended b) {
    return Order(a, b, false) == SoftOrder::Equal;
  }
  [[gnu::always_inline]] friend constexpr bool operator<(Extended a, Extended b) {
    return Order(a, b, true) == SoftOrder::Less;
  }
  [[gnu::always_inline]] friend constexpr bool operator>(Extended a, Extended b) {
    return Order(a, b, true) == SoftOrder::Greater;
  }
  [[gnu::always_inline]] friend constexpr bool operator<=(Extended a, Extended b) {
    const SoftOrder order = Order(a, b, true);
    return order == SoftOrder::Less || order == SoftOrder::Equal;
  }
  [[gnu::always_inline]] friend constexpr bool operator>=(Extended a, Extended b) {
    const SoftOrder order = Order(a, b, true);
    return order == SoftOrder::Greater || order == SoftOrder::Equal;
  }

 private:
  template <std::integral T>
  static constexpr ExtendedImage Of(T value) {
    if constexpr (std::signed_integral<T>)
      return SoftOfInt64(value);
    else
      return SoftOfInteger(false, value);
  }

  static constexpr ExtendedImage OfWide(bool negative, SoftWide magnitude) {
    return soft_detail::Pack(negative, magnitude, 0).Value;  // far below overflow
  }

  template <std::integral T>
  static constexpr bool InRange(const SoftInteger& truncated) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (truncated.Magnitude == 0) return true;
    if (!truncated.Negative) return truncated.Magnitude <= largest;
    if constexpr (std::unsigned_integral<T>) return false;
    return truncated.Magnitude <= largest + 1;
  }

  [[gnu::always_inline]] static constexpr ExtendedImage Checked(SoftOutcome outcome) {
    if (outcome.Faults != 0) ReportArithmeticFault(outcome.Faults);
    return outcome.Value;
  }

  [[gnu::always_inline]] static constexpr SoftOrder Order(Extended a, Extended b, bool ordered) {
    const SoftComparison comparison = SoftCompare(a.Image, b.Image, ordered);
    if (comparison.Faults != 0) ReportArithmeticFault(comparison.Faults);
    return comparison.Order;
  }

  ExtendedImage Image{0, 0};
};

// Never defined: a constant evaluation that reaches it fails, also where the compiler
// takes no throw (WebAssembly's libc++ has no exceptions).
void NotALiteralTheExtendedFormatCanHold();

// The literal as the x87 reads it; a malformed or too large one does not compile.
consteval Extended operator""_x(const char* text) {
  const SoftOutcome outcome = SoftOfLiteralText(text);
  if (outcome.Faults != 0) NotALiteralTheExtendedFormatCanHold();
  return Extended::OfImage(outcome.Value);
}

constexpr Extended Magnitude(Extended x) {
  const ExtendedImage image = x.Bits();
  return Extended::OfImage(
      {image.Significand, static_cast<std::uint16_t>(image.SignAndExponent & ImageExponentMask)});
}

constexpr bool IsNegative(Extended x) { return (x.Bits().SignAndExponent & ImageSignBit) != 0; }

constexpr Extended NearestInteger(Extended x) {
  const SoftOutcome outcome = SoftRoundToInteger(x.Bits());
  if (outcome.Faults != 0) ReportArithmeticFault(outcome.Faults);
  return Extended::OfImage(outcome.Value);
}

constexpr Extended ScaleByPowerOfTwo(Extended x, int n) {
  const SoftOutcome outcome = SoftScaleByPowerOfTwo(x.Bits(), n);
  if (outcome.Faults != 0) ReportArithmeticFault(outcome.Faults);
  return Extended::OfImage(outcome.Value);
}

// Correctly rounded; the square root of a value below zero is an invalid operation.
constexpr Extended SquareRoot(Extended x) {
  const SoftOutcome outcome = SoftSquareRoot(x.Bits());
  if (outcome.Faults != 0) ReportArithmeticFault(outcome.Faults);
  return Extended::OfImage(outcome.Value);
}

constexpr int BinaryExponent(Extended x) { return SoftBinaryExponent(x.Bits()); }

constexpr ExtendedImage ImageOf(Extended x) { return x.Bits(); }
constexpr Extended ExtendedOfImage(ExtendedImage image) { return Extended::OfImage(image); }

// ln x and e^x from the double library's, scaled by powers of two in extended: good to
// about one part in 10^15; e^x overflows (205) above the largest extended value, and
// the logarithm of a value that is not positive is invalid (207).  The program uses them only
// where a six-byte real cannot show their last bits (numbers/number_text.h).
Extended NaturalLogarithm(Extended x);
Extended Exponential(Extended x);
