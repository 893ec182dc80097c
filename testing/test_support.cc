#include "testing/test_support.h"

#include <cstdio>
#include <cstdlib>

#include "shell/console.h"

std::string Hex(const unsigned char* bytes, int count) {
  std::string text;
  char pair[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02X ", bytes[i]);
    text += pair;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string Hex(Real6 value) { return Hex(value.Bytes, 6); }

void FromHex(const char* text, unsigned char* bytes, int count) {
  for (int i = 0; i < count; ++i)
    bytes[i] = static_cast<unsigned char>(std::strtoul(text + 3 * i, nullptr, 16));
}

Real6 FromHex(const char* text) {
  Real6 value{};
  FromHex(text, value.Bytes, 6);
  return value;
}

Wide WidePowerOfTen(int n) {
  Wide power = 1;
  for (int i = 0; i < n; ++i) power *= 10;
  return power;
}

int BitLength(Wide v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

Binary ToBinary(Real6 value) {
  std::uint64_t fraction = 0;
  for (int byte = 5; byte >= 1; --byte) fraction = (fraction << 8) | value.Bytes[byte];
  fraction &= (std::uint64_t{1} << 39) - 1;
  return {fraction | (std::uint64_t{1} << 39), value.Bytes[0] - 129 - 39};
}

std::string TonesHeard() {
  std::string heard;
  for (const ToneEvent& tone : ToneLog) {
    if (!heard.empty()) heard += ", ";
    switch (tone.What) {
      case ToneEvent::Start:
        heard += std::to_string(tone.Value) + " Hz";
        break;
      case ToneEvent::Wait:
        heard += std::to_string(tone.Value) + " ms";
        break;
      case ToneEvent::Stop:
        heard += "off";
        break;
    }
  }
  return heard;
}

// Worked out with decimal arithmetic to 40 digits and cut to 20: the value, then
// value * (1 - t) and value * (1 + t) with t = 0.001 / sqrt(DigitCount).  The decades
// are the value's exponent -+ DigitCount div 2, clamped to -3..7 for a resistor and
// -7..5 for a capacitor; the decimals DigitCount - exponent - 2, at least 0.
// clang-format off
const WorkedEntry WorkedEntries[] = {
    {"12 kOhm", Resistor, 12000.0L, 11991.514718625761430L, 12008.485281374238570L,
     0.00070710678118654752440L, 2, 0, 3, 5},
    {"12 MOhm", Resistor, 12e6L, 11991514.718625761430L, 12008485.281374238570L,
     0.00070710678118654752440L, 2, 0, 6, 7},
    {"12 mOhm", Capacitor, 12000.0L, 11991.514718625761430L, 12008.485281374238570L,
     0.00070710678118654752440L, 2, 0, 3, 5},                              // 12 millifarad
    {"12.", Resistor, 12.0L, 11.993071796769724491L, 12.006928203230275509L,
     0.00057735026918962576451L, 3, 0, 0, 2},
    {"1.0100n", Capacitor, 0.00101L, 0.0010095876692266314984L, 0.0010104123307733685016L,
     0.00040824829046386301637L, 6, 7, -6, 0},
    {"0.55", Resistor, 0.55L, 0.549725L, 0.550275L, 0.0005L, 4, 3, -3, 1},
    {"1p", Capacitor, 0.000001L, 0.000000999L, 0.000001001L, 0.001L, 1, 5, -6, -6},
    {"2M2", Resistor, 2e6L, 1998000.0L, 2002000.0L, 0.001L, 1, 0, 6, 6},   // 2 megaohm
    {"0.00001", Resistor, 0.00001L, 0.0000099962203552699077277L,
     0.000010003779644730092272L, 0.00037796447300922722721L, 7, 10, -3, -2},
    {"10000M", Resistor, 1e10L, 9995527864.0450004206L, 10004472135.954999579L,
     0.00044721359549995793928L, 5, 0, 8, 7},                              // an empty range
    {"94", Resistor, 94.0L, 93.933531962568464533L, 94.066468037431535467L,
     0.00070710678118654752440L, 2, 0, 0, 2},
    {"94.0u", Capacitor, 94.0L, 93.953L, 94.047L, 0.0005L, 4, 1, -1, 3},
    {"2.", Resistor, 2.0L, 1.9985857864376269050L, 2.0014142135623730950L,
     0.00070710678118654752440L, 2, 0, -1, 1},
    {"3.", Resistor, 3.0L, 2.9978786796564403574L, 3.0021213203435596426L,
     0.00070710678118654752440L, 2, 0, -1, 1},
    {"6.000", Resistor, 6.0L, 5.9973167184270002524L, 6.0026832815729997476L,
     0.00044721359549995793928L, 5, 3, -2, 2},
    {"4.0000000000", Resistor, 4.0L, 3.9988452994616207485L, 4.0011547005383792515L,
     0.00028867513459481288225L, 12, 10, -3, 6},
};
// clang-format on
const int WorkedEntryCount = static_cast<int>(std::size(WorkedEntries));

const WorkedEntry& WorkedEntryOf(std::string_view typed) {
  for (const WorkedEntry& worked : WorkedEntries)
    if (typed == worked.Typed) return worked;
  std::fprintf(stderr, "no worked entry for \"%.*s\"\n", static_cast<int>(typed.size()),
               typed.data());
  std::abort();
}

Entry EntryOf(std::string_view typed) {
  const WorkedEntry& worked = WorkedEntryOf(typed);
  Entry entry{};
  entry.EnteredValue = StoreReal6(worked.Value);
  entry.LowerBound = StoreReal6(worked.Lower);
  entry.UpperBound = StoreReal6(worked.Upper);
  entry.LowestDecade = worked.LowestDecade;
  entry.HighestDecade = worked.HighestDecade;
  entry.DigitCount = worked.DigitCount;
  entry.ReportDecimals = worked.ReportDecimals;
  entry.ComponentKind = worked.ComponentKind;
  return entry;
}
