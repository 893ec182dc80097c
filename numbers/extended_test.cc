// What both forms of Extended (numbers/extended.h) promise, tested in each build: the
// same images for literals, roundings and conversions, whichever form it has.  The
// portable form is also held against the x87 itself in soft_extended_test.cc.
#include "numbers/extended.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "testing/number_support.h"

namespace {

// Images worked out from the exact decimal values with rational arithmetic.
TEST(Extended, LiteralsAreTheNearestValues) {
  const struct {
    Extended Value;
    const char* Image;
  } cases[] = {
      {0.001_x, "3FF5:83126E978D4FDF3B"},   {0.0001_x, "3FF1:D1B71758E219652C"},
      {0.1_x, "3FFB:CCCCCCCCCCCCCCCD"},     {1.2_x, "3FFF:999999999999999A"},
      {0.55_x, "3FFE:8CCCCCCCCCCCCCCD"},    {1e18_x, "403A:DE0B6B3A76400000"},
      {1e-30_x, "3F9B:A2425FF75E14FC32"},   {1e38_x, "407D:96769950B50D88F4"},
      {1e4096_x, "7525:C46052028A20979B"},  {1e-4000_x, "0C17:9C3D73864F3805C0"},
      {0x1p-38_x, "3FD9:8000000000000000"},  // hexadecimal literals are exact
      {-0.0_x, "8000:0000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(ImageText(c.Value), c.Image);
}

TEST(Extended, IntegersAndDoublesConvertExactly) {
  EXPECT_EQ(ImageText(static_cast<Extended>(std::int64_t{-1})), "BFFF:8000000000000000");
  EXPECT_EQ(ImageText(static_cast<Extended>(std::uint64_t{0xFFFFFFFFFFFFFFFF})),
            "403E:FFFFFFFFFFFFFFFF");
  EXPECT_EQ(ImageText(static_cast<Extended>(INT64_MIN)), "C03E:8000000000000000");
  EXPECT_EQ(ImageText(static_cast<Extended>(0.1)),
            "3FFB:CCCCCCCCCCCCD000");  // the double's own bits
  EXPECT_EQ(ImageText(static_cast<Extended>(0x1p-1074)),
            "3BCD:8000000000000000");  // its smallest denormal
}

// Truncation toward zero, as a C++ conversion does.
TEST(Extended, ConversionsToIntegersTruncate) {
  EXPECT_EQ(static_cast<std::int32_t>(2.9_x), 2);
  EXPECT_EQ(static_cast<std::int32_t>(-2.9_x), -2);
  EXPECT_EQ(static_cast<std::int64_t>(-0x1p63_x), INT64_MIN);
  EXPECT_EQ(static_cast<std::uint64_t>(1e19_x), 10000000000000000000u);
  EXPECT_EQ(static_cast<std::uint64_t>(0.999_x), 0u);
}

// Ties to even in the double's last place, normal and denormal.
TEST(Extended, ConversionToDoubleRoundsOnceToNearest) {
  const struct {
    Extended Value;
    double Expected;
  } cases[] = {
      {1 + 0x1p-53_x, 1.0},                      // halfway: the even neighbour
      {1 + 0x3p-53_x, 1 + 0x1p-51},              // halfway the other way up
      {1 + 0x1p-53_x + 0x1p-60_x, 1 + 0x1p-52},  // just above halfway
      {0x1p-1075_x, 0.0},                        // half the smallest denormal: to zero
      {0x3p-1076_x, 0x1p-1074},                  // three quarters of it: up
      {-0x1.8p-1074_x, -0x1p-1073},              // halfway between 1 and 2 units: to 2
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<double>(c.Value), c.Expected) << ImageText(c.Value);
}

TEST(Extended, NearestIntegerTiesToEvenAndKeepsTheSign) {
  const struct {
    Extended Value;
    const char* Image;
  } cases[] = {
      {0.5_x, "0000:0000000000000000"},
      {1.5_x, "4000:8000000000000000"},
      {2.5_x, "4000:8000000000000000"},
      {-0.5_x, "8000:0000000000000000"},
      {-2.5_x, "C000:8000000000000000"},
      {0.5000001_x, "3FFF:8000000000000000"},
      {0x1.fffffffffffffffep62_x, "403E:8000000000000000"},  // the carry into 2^63
  };
  for (const auto& c : cases) EXPECT_EQ(ImageText(NearestInteger(c.Value)), c.Image);
}

TEST(Extended, SignsMagnitudesAndExponents) {
  EXPECT_TRUE(IsNegative(-0.0_x));
  EXPECT_FALSE(IsNegative(0.0_x));
  EXPECT_EQ(ImageText(Magnitude(-0.0_x)), "0000:0000000000000000");
  EXPECT_EQ(ImageText(Magnitude(-1.2_x)), ImageText(1.2_x));
  EXPECT_EQ(BinaryExponent(1.0_x), 0);
  EXPECT_EQ(BinaryExponent(0.75_x), -1);
  EXPECT_EQ(BinaryExponent(0x1p-16445_x), -16445);  // the smallest denormal
  EXPECT_TRUE(0.0_x == -0.0_x);
  EXPECT_TRUE(-0.0_x < 0x1p-16445_x);
}

// Gradual underflow: the last bit of a denormal is 2^-16445, and halfway rounds to even.
TEST(Extended, ScalingByPowersOfTwoUnderflowsGradually) {
  EXPECT_EQ(ImageText(ScaleByPowerOfTwo(1.0_x, -16445)), "0000:0000000000000001");
  EXPECT_EQ(ImageText(ScaleByPowerOfTwo(1.0_x, -16446)), "0000:0000000000000000");
  EXPECT_EQ(ImageText(ScaleByPowerOfTwo(3.0_x, -16447)), "0000:0000000000000001");
  EXPECT_EQ(ImageText(ScaleByPowerOfTwo(1.0_x, -16382)), "0001:8000000000000000");
  EXPECT_EQ(ImageText(ScaleByPowerOfTwo(1.0_x, 16383)), "7FFE:8000000000000000");
}

}  // namespace
