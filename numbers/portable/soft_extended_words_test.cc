// The portable arithmetic's word-by-word forms (soft_extended.h) against their plain
// 128-bit forms (testing/reference_soft_extended.h), bit for bit and fault for fault, on
// every machine: seeded random operands over the whole range and where the word
// forms have their edges (roundings at a word's boundary, carries to the next power of
// two, ties, denormal and overflowing results, NaNs, zeros of both signs), and every
// pair of a table of boundary values.  On x86-64, soft_extended_test.cc also holds the
// same operations to the x87 itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numbers/portable/soft_extended.h"
#include "testing/extended_boundaries.h"
#include "testing/reference_soft_extended.h"

namespace {

using Random = std::mt19937_64;

constexpr int Draws = 200000;

constexpr bool Same(SoftOutcome a, SoftOutcome b) {
  return a.Value.Significand == b.Value.Significand &&
         a.Value.SignAndExponent == b.Value.SignAndExponent && a.Faults == b.Faults;
}

constexpr ExtendedImage Image(std::uint64_t significand, int biased, bool negative = false) {
  return {significand, static_cast<std::uint16_t>(biased | (negative ? ImageSignBit : 0))};
}

// The word forms stay constant expressions: the literals and the tables of constants
// are worked out by them at compile time.
constexpr ExtendedImage Three = Image(0xC000000000000000, ImageExponentBias + 1);
constexpr ExtendedImage Seven = Image(0xE000000000000000, ImageExponentBias + 2);
static_assert(Same(SoftDivide(Three, Seven), reference_soft::Divide(Three, Seven)));
static_assert(Same(SoftMultiply(Three, Seven), reference_soft::Multiply(Three, Seven)));
static_assert(Same(SoftSubtract(Three, Seven), reference_soft::Subtract(Three, Seven)));
static_assert(Same(SoftRoundToInteger(SoftDivide(Seven, Three).Value),
                   reference_soft::RoundToInteger(reference_soft::Divide(Seven, Three).Value)));

std::string Show(ExtendedImage x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.SignAndExponent,
                static_cast<unsigned long long>(x.Significand));
  return text;
}

std::string Show(SoftOutcome outcome) {
  return Show(outcome.Value) + " faults " + std::to_string(outcome.Faults);
}

int Uniform(Random& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
}

// v >> n for n from 0 to 64.
std::uint64_t ShiftedRight(std::uint64_t v, int n) { return n >= 64 ? 0 : v >> n; }

// A significand of the kinds where roundings differ: random, all ones below a random
// bit, a single low bit, or a run of zeros ending in one bit (a tie after some shift).
std::uint64_t Significand(Random& random) {
  const std::uint64_t drawn = random();
  switch (random() % 5) {
    case 0:
      return ~std::uint64_t{0} >> Uniform(random, 0, 40) | ImageLeadingBit;
    case 1:
      return ImageLeadingBit | (drawn >> Uniform(random, 1, 63));
    case 2: {
      const int bit = Uniform(random, 0, 62);
      return (drawn & ~((std::uint64_t{2} << bit) - 1)) | (std::uint64_t{1} << bit) |
             ImageLeadingBit;
    }
    default:
      return drawn | ImageLeadingBit;
  }
}

// A value at an exponent drawn from a domain: the six-byte range, the whole range with
// its denormals, near the smallest normal, near the largest.
ExtendedImage ValueIn(Random& random, int domain) {
  static const std::vector<ExtendedImage> boundaries = BoundaryValues();
  const bool negative = random() & 1;
  switch (domain) {
    case 0:
      return Image(Significand(random), ImageExponentBias + Uniform(random, -140, 140), negative);
    case 1: {
      const int biased = Uniform(random, 0, 0x7FFE);
      if (biased == 0) return Image(random() >> Uniform(random, 1, 63), 0, negative);
      return Image(Significand(random), biased, negative);
    }
    case 2: {
      const int biased = Uniform(random, 0, 80);
      if (biased == 0)
        return Image(ShiftedRight(Significand(random), Uniform(random, 1, 64)), 0, negative);
      return Image(Significand(random), biased, negative);
    }
    case 3:
      return Image(Significand(random), Uniform(random, 0x7FFE - 80, 0x7FFE), negative);
    default:
      return boundaries[random() % boundaries.size()];
  }
}

// A normal value within 70 places of the biased exponent, clamped to the normals.
ExtendedImage NormalAround(Random& random, int biased, bool negative) {
  const int drawn = biased + Uniform(random, -70, 70);
  return Image(Significand(random), drawn < 1 ? 1 : drawn > 0x7FFE ? 0x7FFE : drawn, negative);
}

// A second operand that makes the first's edges: near its exponent (cancellation,
// carries), near the reciprocal of its exponent (products and quotients near one), near
// the opposite end (denormal or overflowing results), or anything.
ExtendedImage PartnerOf(Random& random, ExtendedImage a, int domain) {
  const int biased = a.SignAndExponent & ImageExponentMask;
  const bool negative = random() & 1;
  switch (random() % 4) {
    case 0: {
      ExtendedImage b = a;
      b.Significand ^= ShiftedRight(random(), Uniform(random, 1, 64));
      b.Significand |= ImageLeadingBit;
      b.SignAndExponent ^= negative ? ImageSignBit : 0;
      if (biased == 0 || biased == ImageExponentMask) return ValueIn(random, domain);
      return b;
    }
    case 1:
      return NormalAround(random, 2 * ImageExponentBias - biased, negative);
    case 2:
      return NormalAround(random, biased, negative);
    default:
      return ValueIn(random, domain);
  }
}

using Binary = SoftOutcome (*)(ExtendedImage, ExtendedImage);

struct BinaryPair {
  const char* Name;
  Binary Fast;
  Binary Plain;
};

const BinaryPair BinaryOperations[] = {
    {"Add", SoftAdd, reference_soft::Add},
    {"Subtract", SoftSubtract, reference_soft::Subtract},
    {"Multiply", SoftMultiply, reference_soft::Multiply},
    {"Divide", SoftDivide, reference_soft::Divide},
};

// Counts disagreements and describes the first few; the description is made only
// for a disagreement.
struct Disagreements {
  int Count = 0;
  template <typename Describe>
  void Note(bool agree, Describe describe) {
    if (!agree && ++Count < 6) ADD_FAILURE() << describe();
  }
};

void CompareBinary(const BinaryPair& operation, ExtendedImage a, ExtendedImage b,
                   Disagreements& disagreements) {
  const SoftOutcome fast = operation.Fast(a, b), plain = operation.Plain(a, b);
  disagreements.Note(Same(fast, plain), [&] {
    return std::string(operation.Name) + " " + Show(a) + " " + Show(b) + ": " + Show(fast) +
           " against " + Show(plain);
  });
}

TEST(SoftWordForms, BinaryOperationsOnRandomOperands) {
  for (const BinaryPair& operation : BinaryOperations)
    for (int domain = 0; domain < 5; ++domain) {
      Random random(0xA11CE000u + static_cast<unsigned>(domain));
      Disagreements disagreements;
      for (int i = 0; i < Draws; ++i) {
        const ExtendedImage a = ValueIn(random, domain);
        CompareBinary(operation, a, PartnerOf(random, a, domain), disagreements);
      }
      EXPECT_EQ(disagreements.Count, 0) << operation.Name << " in domain " << domain;
    }
}

TEST(SoftWordForms, BinaryOperationsOnEveryPairOfBoundaryValues) {
  const std::vector<ExtendedImage> values = BoundaryValues();
  Disagreements disagreements;
  for (const BinaryPair& operation : BinaryOperations)
    for (const ExtendedImage a : values)
      for (const ExtendedImage b : values) CompareBinary(operation, a, b, disagreements);
  EXPECT_EQ(disagreements.Count, 0);
}

// The rounding itself, on 128-bit significands of every length, at scales from below
// the denormals to beyond overflow, and on the exact halfway cases at a word's edge.
TEST(SoftWordForms, PackRoundsAsThePlainForm) {
  Random random(0x9AC4u);
  Disagreements disagreements;
  const auto check = [&](bool negative, SoftWide m, int q) {
    const SoftOutcome fast = soft_detail::Pack(negative, m, q);
    const SoftOutcome plain = reference_soft::Pack(negative, m, q);
    disagreements.Note(Same(fast, plain), [&] {
      return std::string("Pack ") + Show(soft_detail::Pack(false, m, 0).Value) + " * 2^" +
             std::to_string(q) + ": " + Show(fast) + " against " + Show(plain);
    });
  };
  constexpr int scales[] = {soft_detail::SmallestLsb - 130, soft_detail::SmallestLsb - 64, 0,
                            ImageExponentMask - ImageExponentBias - 128};
  for (int i = 0; i < Draws; ++i) {
    const SoftWide m = soft_detail::WideOf(random(), random()) >> Uniform(random, 0, 127);
    const int q = scales[random() % 4] + Uniform(random, -70, 70);
    check(random() & 1, m, q);
    // Exactly half a last place, and just off it, below a significand of 64 bits.
    const int length = Uniform(random, 65, 128);
    const SoftWide top = soft_detail::WideOf(random() | ImageLeadingBit, 0) >> (128 - length);
    const SoftWide tie =
        (top & ~((SoftWide{1} << (length - 64)) - 1)) | (SoftWide{1} << (length - 65));
    check(false, tie, q);
    check(false, tie + 1, q);
    check(false, tie - 1, q);
  }
  check(false, 0, 0);
  check(true, 0, 0);
  check(false, ~SoftWide{0}, soft_detail::SmallestLsb - 64);
  check(false, ~SoftWide{0}, ImageExponentMask - ImageExponentBias - 128);
  EXPECT_EQ(disagreements.Count, 0);
}

TEST(SoftWordForms, ShiftRightStickyAsThePlainForm) {
  Random random(0x5417u);
  for (int i = 0; i < 2000; ++i) {
    const SoftWide m = soft_detail::WideOf(random(), random()) >> Uniform(random, 0, 127);
    for (int n = -1; n <= 130; ++n)
      ASSERT_TRUE(soft_detail::ShiftRightSticky(m, n) == reference_soft::ShiftRightSticky(m, n))
          << "by " << n;
  }
}

// The 64 x 64 bit product and the quotient of two significands, exactly.
TEST(SoftWordForms, ProductsAndQuotientsOfWords) {
  Random random(0x3141u);
  const std::uint64_t allOnes = ~std::uint64_t{0};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs = {
      {allOnes, allOnes},         {ImageLeadingBit, ImageLeadingBit},
      {allOnes, ImageLeadingBit}, {ImageLeadingBit, allOnes},
      {allOnes - 1, allOnes},     {ImageLeadingBit | 0xFFFFFFFF, ImageLeadingBit | 1}};
  for (int i = 0; i < Draws; ++i) {
    const std::uint64_t a = Significand(random);
    pairs.push_back({a, Significand(random)});
    pairs.push_back({a, (a ^ ShiftedRight(random(), Uniform(random, 1, 64))) | ImageLeadingBit});
  }
  for (const auto& [a, b] : pairs) {
    ASSERT_TRUE(soft_detail::ProductOf(a, b) == SoftWide{a} * b) << a << " * " << b;
    const SoftWide numerator = SoftWide{a} << 64;
    const SoftWide rest = (numerator % b) << 2;
    const SoftWide plain = ((((numerator / b) << 2) | (rest / b)) << 1) | (rest % b != 0 ? 1 : 0);
    ASSERT_TRUE(soft_detail::QuotientBits(a, b) == plain) << a << " / " << b;
  }
}

// The one-operand operations that round through the same code.
TEST(SoftWordForms, OneOperandOperations) {
  Disagreements disagreements;
  for (int domain = 0; domain < 5; ++domain) {
    Random random(0x0E0000u + static_cast<unsigned>(domain));
    for (int i = 0; i < Draws; ++i) {
      ExtendedImage x = ValueIn(random, domain);
      if (random() % 2 == 0)  // near the integers, ties to even included
        x.SignAndExponent = static_cast<std::uint16_t>(
            (x.SignAndExponent & ImageSignBit) | (ImageExponentBias + Uniform(random, -2, 64)));
      const auto about = [&x](const char* operation) {
        return [&x, operation] { return std::string(operation) + " " + Show(x); };
      };
      disagreements.Note(Same(SoftSquareRoot(x), reference_soft::SquareRoot(x)), about("root"));
      disagreements.Note(Same(SoftRoundToInteger(x), reference_soft::RoundToInteger(x)),
                         about("round"));
      const int n = Uniform(random, -17000, 17000) >> Uniform(random, 0, 14);
      disagreements.Note(Same(SoftScaleByPowerOfTwo(x, n), reference_soft::ScaleByPowerOfTwo(x, n)),
                         about("scale"));
      const SoftDouble fast = SoftToDouble(x), plain = reference_soft::ToDouble(x);
      disagreements.Note(fast.Bits == plain.Bits && fast.Faults == plain.Faults, about("double"));
      const std::uint64_t bits = x.Significand ^ (std::uint64_t{x.SignAndExponent} << 48);
      disagreements.Note(Same(SoftOfDouble(bits), reference_soft::OfDouble(bits)),
                         about("of double"));
      const auto integer = static_cast<std::int64_t>(x.Significand >> Uniform(random, 1, 63));
      const std::int64_t signedInteger = random() & 1 ? -integer : integer;
      disagreements.Note(
          Same({SoftOfInt64(signedInteger), 0}, {reference_soft::OfInt64(signedInteger), 0}),
          about("of integer"));
    }
  }
  EXPECT_EQ(disagreements.Count, 0);
}

}  // namespace
