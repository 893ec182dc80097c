#include "search/e12_series.h"

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"

// The six-byte reals nearest to the decimal mantissas, bytes 0 to 5 as in real6.h.
// Only 1.0 and 1.5 are exact; the others are rounded to nearest in the 39-bit
// fraction, none of them lies at a halfway point.
const Real6 E12Series[E12Count + 1] = {
    {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // unused
    {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 1.0
    {{0x81, 0x9A, 0x99, 0x99, 0x99, 0x19}},  // 1.2
    {{0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},  // 1.5
    {{0x81, 0x66, 0x66, 0x66, 0x66, 0x66}},  // 1.8
    {{0x82, 0xCD, 0xCC, 0xCC, 0xCC, 0x0C}},  // 2.2
    {{0x82, 0xCD, 0xCC, 0xCC, 0xCC, 0x2C}},  // 2.7
    {{0x82, 0x33, 0x33, 0x33, 0x33, 0x53}},  // 3.3
    {{0x82, 0x9A, 0x99, 0x99, 0x99, 0x79}},  // 3.9
    {{0x83, 0x66, 0x66, 0x66, 0x66, 0x16}},  // 4.7
    {{0x83, 0x33, 0x33, 0x33, 0x33, 0x33}},  // 5.6
    {{0x83, 0x9A, 0x99, 0x99, 0x99, 0x59}},  // 6.8
    {{0x84, 0x33, 0x33, 0x33, 0x33, 0x03}},  // 8.2
};

// Equal (index, decade) pairs must give equal bits throughout a pass: the report's
// duplicate test compares part values bit for bit.  Every value is therefore formed
// here, one way, whoever forms it; the power of ten is worked out afresh each time, so
// no stale or differently rounded factor can get in between.
Real6 FormPartValue(Real6 mantissa, std::int16_t decade) {
  const Extended power = PowerOfTen(decade);
  return StoreReal6(LoadReal6(mantissa) * power);
}

void FillPartValues(std::int16_t lowest, std::int16_t highest, PartValueTable& table) {
  table.Count = 0;
  if (lowest > highest) return;
  InRange(lowest, LowestTableDecade, HighestTableDecade);
  InRange(highest, LowestTableDecade, HighestTableDecade);
  for (std::int16_t index = 1; index <= E12Count; ++index)
    for (std::int16_t decade = lowest; decade <= highest; ++decade) {
      PartValue& part = table.Parts[table.Count++];
      part.Stored = FormPartValue(E12Series[index], decade);
      const Extended value = LoadReal6(part.Stored);
      part.Value = static_cast<double>(value);
      part.Reciprocal = 1.0_x / value;
      part.RoughReciprocal = 1.0 / part.Value;
      part.Index = index;
      part.Decade = decade;
    }
}
