#include "search/e12_series.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "testing/literal_search.h"
#include "testing/test_support.h"

namespace {

// The number of half units in the last place by which r lies away from tenths / 10 *
// 10^decade, rounded down: 0 when r is the nearest six-byte real, at most 2 when it
// is the nearest or one of its two neighbours.  Worked out with integers only:
// S * 2^k against tenths * 10^(decade - 1).
Wide HalfUnitsAway(Real6 r, int tenths, int decade) {
  const Binary b = ToBinary(r);
  Wide numerator = tenths;  // the exact value is numerator / denominator
  Wide denominator = 1;
  if (decade >= 1)
    numerator *= WidePowerOfTen(decade - 1);
  else
    denominator = WidePowerOfTen(1 - decade);
  // Bring both to S * denominator (the value's significand times the denominator).
  Wide scaled = numerator;
  int k = b.Exponent;
  for (; k < 0; ++k) scaled <<= 1;
  Wide stored = Wide{b.Significand} * denominator;
  for (; k > 0; --k) stored <<= 1;
  const Wide difference = 2 * (stored > scaled ? stored - scaled : scaled - stored);
  const Wide unit = denominator << (b.Exponent < 0 ? 0 : b.Exponent);
  return difference / unit;
}

// The six-byte real nearest to tenths / 10: 40 significant bits, rounded half up.
Real6 NearestToMantissa(int tenths) {
  int exponent = 0;
  while ((tenths >> exponent) >= 20) ++exponent;  // 2^exponent <= tenths / 10 < 2^(exponent + 1)
  // Significand = tenths * 2^(39 - exponent) / 10, plus one half before cutting.
  const Wide twice = (Wide{static_cast<std::uint64_t>(tenths)} << (40 - exponent)) / 10;
  const std::uint64_t significand = static_cast<std::uint64_t>((twice + 1) / 2);
  const std::uint64_t fraction = significand - (std::uint64_t{1} << 39);
  Real6 r{};
  r.Bytes[0] = static_cast<std::uint8_t>(exponent + 129);
  for (int byte = 1; byte <= 5; ++byte)
    r.Bytes[byte] = static_cast<std::uint8_t>(fraction >> (8 * (byte - 1)));
  return r;
}

bool SameBytes(Real6 a, Real6 b) { return std::memcmp(a.Bytes, b.Bytes, 6) == 0; }

// A part value as the literal search forms it, through the program's FormPartValue,
// in one of the written loops' slots.
Real6 ValueOf(std::uint8_t slot, std::int16_t index, std::int16_t decade) {
  static SlotState slots;
  slots.SlotChoice[slot] = index;
  slots.SlotChoice[slot + 3] = decade;
  SetComponentValue(slot, slots);
  return slots.SlotValue[slot];
}

TEST(E12Series, EachMantissaIsTheNearestSixByteReal) {
  for (int index = 1; index <= E12Count; ++index) {
    SCOPED_TRACE(MantissaTenths[index]);
    EXPECT_TRUE(SameBytes(E12Series[index], NearestToMantissa(MantissaTenths[index])));
  }
  // The worked example of the six-byte layout: 1.2 = 81 9A 99 99 99 19.
  const Real6 twelveTenths{{0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}};
  EXPECT_TRUE(SameBytes(E12Series[2], twelveTenths));
}

struct ExactValue {
  std::int16_t Index;
  std::int16_t Decade;
  Extended Value;
};

// Values with an exact six-byte form, or the nearest one where the decimal has none.
TEST(SetComponentValue, EdgeValues) {
  const ExactValue cases[] = {
      {1, 0, 1.0_x},                          // exp(0) is exactly 1
      {12, 7, 82000000.0_x},                  // the largest resistor
      {3, 1, 15.0_x},        {1, 1, 10.0_x},  // ten ohms only as index 1 at decade 1
      {3, -1, 0.15_x},
  };
  for (const ExactValue& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Index << " at " << c.Decade);
    EXPECT_TRUE(SameBytes(ValueOf(1, c.Index, c.Decade), StoreReal6(c.Value)));
  }
  // 10^-7 has no exact form; with the exact mantissa 1.0 only the nearest will do.
  EXPECT_EQ(HalfUnitsAway(ValueOf(1, 1, -7), 10, -7), 0u);
}

// Every index and decade the search can reach: the six-byte real nearest to the
// decimal value or one unit in the last place away from it (the mantissa is rounded
// once and the product once more).  1.2 x 10, for one, is 12 plus one unit.
TEST(SetComponentValue, EveryReachableValueIsTheDecimalPartValue) {
  for (std::int16_t decade = -7; decade <= 7; ++decade)
    for (std::int16_t index = 1; index <= E12Count; ++index) {
      SCOPED_TRACE(testing::Message() << index << " at " << decade);
      EXPECT_LE(HalfUnitsAway(ValueOf(2, index, decade), MantissaTenths[index], decade), 2u);
    }
  EXPECT_LE(HalfUnitsAway(ValueOf(3, 9, -3), 47, -3), 2u);  // 4.7 nF in microfarads
}

TEST(SetComponentValue, SameIndexAndDecadeGiveTheSameBits) {
  const Real6 first = ValueOf(1, 9, -3);
  ValueOf(1, 4, 5);
  ValueOf(2, 9, -2);
  EXPECT_TRUE(SameBytes(ValueOf(1, 9, -3), first));
  EXPECT_TRUE(SameBytes(ValueOf(2, 9, -3), first));
  EXPECT_TRUE(SameBytes(ValueOf(3, 9, -3), first));
}

// Slot s reads entries s and s + 3 and writes SlotValue[s] only.
TEST(SetComponentValue, WorksOnItsOwnSlotOnly) {
  for (std::uint8_t slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(static_cast<int>(slot));
    SlotState slots{};
    for (int s = 1; s <= 6; ++s) slots.SlotChoice[s] = 1;
    for (int s = 1; s <= 3; ++s) slots.SlotValue[s] = StoreReal6(7.0_x);
    slots.SlotChoice[slot] = 3;
    slots.SlotChoice[slot + 3] = 2;
    SetComponentValue(slot, slots);
    for (std::uint8_t other = 1; other <= 3; ++other)
      EXPECT_EQ(LoadReal6(slots.SlotValue[other]), other == slot ? 150.0_x : 7.0_x);
  }
}

// No mantissa for the index: the slot's old value is scaled in its place.
TEST(SetComponentValue, IndexOutsideTheSeriesKeepsTheOldValue) {
  for (std::int16_t index : {std::int16_t{0}, std::int16_t{13}, std::int16_t{-1}}) {
    SCOPED_TRACE(index);
    SlotState slots{};
    slots.SlotValue[1] = StoreReal6(1.5_x);
    slots.SlotChoice[1] = index;
    slots.SlotChoice[4] = 2;
    SetComponentValue(1, slots);
    EXPECT_EQ(LoadReal6(slots.SlotValue[1]), 150.0_x);
  }
}

TEST(SetComponentValue, SlotOutsideOneToThreeIsRangeError201) {
  for (std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{4}, std::uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(slot));
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          SlotState slots{};
          SetComponentValue(slot, slots);
        },
        testing::ExitedWithCode(201), "Runtime error 201 at FFFF:[0-9A-F]{4}\\.");
  }
}

// --- The part values of a pass ----------------------------------------------------

// The table of a pass holds what SetComponentValue gives each pair, in loop order, for
// the whole table range and for a part of it.
TEST(PartValues, EveryEntryIsTheValueSetComponentValueForms) {
  struct Range {
    std::int16_t Lowest, Highest;
  };
  for (const Range range : {Range{-7, 7}, Range{2, 4}, Range{-3, -3}}) {
    SCOPED_TRACE(testing::Message() << range.Lowest << " to " << range.Highest);
    PartValueTable table;
    FillPartValues(range.Lowest, range.Highest, table);
    const int decades = range.Highest - range.Lowest + 1;
    ASSERT_EQ(table.Count, E12Count * decades);
    for (std::int16_t index = 1; index <= E12Count; ++index)
      for (std::int16_t decade = range.Lowest; decade <= range.Highest; ++decade) {
        SCOPED_TRACE(testing::Message() << index << " at " << decade);
        const PartValue& part = table.Parts[(index - 1) * decades + (decade - range.Lowest)];
        EXPECT_EQ(part.Index, index);
        EXPECT_EQ(part.Decade, decade);
        EXPECT_TRUE(SameBytes(part.Stored, ValueOf(3, index, decade)));
        EXPECT_TRUE(SameExtended(part.Value, LoadReal6(part.Stored)));
        EXPECT_TRUE(SameExtended(part.Reciprocal, 1.0_x / LoadReal6(part.Stored)));
        EXPECT_EQ(part.RoughReciprocal, 1.0 / part.Value);
      }
  }
}

TEST(PartValues, EmptyRangeGivesAnEmptyTable) {
  PartValueTable table;
  table.Count = -1;
  FillPartValues(1, 0, table);
  EXPECT_EQ(table.Count, 0);
  table.Count = -1;
  FillPartValues(8, -8, table);
  EXPECT_EQ(table.Count, 0);
}

TEST(PartValues, RangeBeyondTheTableIsRangeError201) {
  struct Range {
    std::int16_t Lowest, Highest;
  };
  for (const Range range : {Range{-8, 0}, Range{0, 8}, Range{8, 8}}) {
    SCOPED_TRACE(testing::Message() << range.Lowest << " to " << range.Highest);
    EXPECT_EXIT(
        {
          dup2(STDERR_FILENO, STDOUT_FILENO);
          PartValueTable table;
          FillPartValues(range.Lowest, range.Highest, table);
        },
        testing::ExitedWithCode(201), "Runtime error 201 at 0401:[0-9A-F]{4}\\.");
  }
}

}  // namespace
