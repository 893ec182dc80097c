// Fuzzes the value entry: the input is one typed line, cut to the 126 characters the
// line editor delivers, read by AcceptInputLine as the dialogue reads it, and followed
// by the summary on the scripted console.  The floating-point traps of the program are
// live while the entry runs, so an invalid operation, a division by zero or an
// overflow stops the run as a run-time error.
//
// Beyond "no crash", every line is checked against what the dialogue promises:
// - the numeric prefix, DigitCount and the unit letter are those of the typed line;
// - a line is refused exactly when its number is zero, unreadable or out of a six-byte
//   real's reach;
// - an accepted line leaves DigitCount >= 1, the kind of its unit letter, a value
//   within rounding of the typed number times its unit (zero only when that is below
//   the six-byte range), LowerBound < EnteredValue < UpperBound with the band's width
//   BandWidth / sqrt(DigitCount), and the decades and decimals of the value's exponent,
//   each bound of the range clamped by the component kind.
// The expected values are worked out here with the C library's own reading of the
// number, not with the program's.

#include <fenv.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "entry/value_entry.h"
#include "numbers/real6.h"
#include "platform/console.h"
#include "platform/numeric_environment.h"
#include "testing/scripted_console.h"

namespace {

constexpr std::size_t LongestLine = LongestInputLine;
constexpr int ProgramTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// Far enough inside the six-byte range (2^-128 to 2^127, about 2.9e-39 to 1.7e38)
// that no rounding can carry a number across its edge.
constexpr double SurelyStorable = 1e37;
constexpr double SurelyTooLarge = 1e39;
constexpr double SurelyRepresentable = 1e-38;
constexpr double SurelyTooSmall = 1e-40;
constexpr double SmallestReal6 = 0x1p-128;
// Each of the at most 130 divisions of the normalisation rounds to 40 bits.
constexpr double ValueTolerance = 1e-9;
constexpr double BandTolerance = 1e-10;

void Fail(const std::string& line, const char* what) {
  std::fprintf(stderr, "value entry fault for line \"%s\": %s\n", line.c_str(), what);
  std::abort();
}

void Require(bool holds, const std::string& line, const char* what) {
  if (!holds) Fail(line, what);
}

bool IsPrefixCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The typed number as a person reads the prefix: at most one full stop and at least
// one digit make a number.
struct TypedNumber {
  std::string Prefix;
  unsigned char Unit;
  bool Readable;
  bool Zero;
  double Value;         // by strtod
  int Exponent;         // decimal exponent of the leading digit
  bool NearPowerOfTen;  // the leading digits are 1000... or 9999...
};

TypedNumber ReadTypedNumber(std::string_view line) {
  TypedNumber typed{};
  std::size_t at = 0;
  while (at < line.size() && IsPrefixCharacter(line[at])) ++at;
  typed.Prefix = std::string(line.substr(0, at));
  for (; at < line.size(); ++at) {
    const auto code = static_cast<unsigned char>(line[at]);
    if (code >= 65 && code <= 122) {
      typed.Unit = code;
      break;
    }
  }
  std::string digits;
  std::size_t stops = 0, point = std::string::npos;
  for (char c : typed.Prefix) {
    if (c == '.') {
      ++stops;
      point = digits.size();
    } else {
      digits += c;
    }
  }
  if (point == std::string::npos) point = digits.size();
  typed.Readable = stops <= 1 && !digits.empty();
  const std::size_t lead = digits.find_first_not_of('0');
  typed.Zero = lead == std::string::npos;
  if (!typed.Readable || typed.Zero) return typed;
  typed.Value = std::strtod(typed.Prefix.c_str(), nullptr);
  typed.Exponent = static_cast<int>(point) - static_cast<int>(lead) - 1;
  const std::string mantissa = digits.substr(lead, 1) + "." + digits.substr(lead + 1);
  const double m = std::strtod(mantissa.c_str(), nullptr);
  typed.NearPowerOfTen = m - 1 < 1e-9 || 10 - m < 1e-8;
  return typed;
}

struct UnitMeaning {
  ComponentKind Kind;
  int Shift;
};

// The unit table, upper and lower case told apart: m is a millifarad, M a megaohm;
// any other letter, or none, is an ohm.
UnitMeaning MeaningOfUnit(unsigned char letter) {
  struct Row {
    const char* Letters;
    UnitMeaning Meaning;
  };
  const Row table[] = {
      {"pP", {ComponentKind::Capacitor, -6}}, {"nN", {ComponentKind::Capacitor, -3}},
      {"uU", {ComponentKind::Capacitor, 0}},  {"m", {ComponentKind::Capacitor, 3}},
      {"kK", {ComponentKind::Resistor, 3}},   {"M", {ComponentKind::Resistor, 6}}};
  for (const Row& row : table)
    if (letter != 0 &&
        std::string_view(row.Letters).find(static_cast<char>(letter)) != std::string_view::npos)
      return row.Meaning;
  return {ComponentKind::Resistor, 0};
}

void CheckRefusalIsDeserved(const std::string& line, const TypedNumber& typed) {
  if (!typed.Readable || typed.Zero) return;
  const double base = typed.Value * std::pow(10.0, MeaningOfUnit(typed.Unit).Shift);
  Require(
      typed.Value < SurelyRepresentable || typed.Value > SurelyStorable || base > SurelyStorable,
      line, "a readable non-zero number well inside the range was refused");
}

void CheckValue(const std::string& line, const TypedNumber& typed, const Entry& entry) {
  const double expected = typed.Value * std::pow(10.0, MeaningOfUnit(typed.Unit).Shift);
  const auto value = static_cast<double>(LoadReal6(entry.EnteredValue));
  if (value == 0) {
    Require(expected < 2 * SmallestReal6, line, "EnteredValue is zero for a storable value");
    Require(LoadReal6(entry.LowerBound) == 0 && LoadReal6(entry.UpperBound) == 0, line,
            "a zero EnteredValue has a band other than 0 to 0");
    return;
  }
  Require(std::fabs(value - expected) <= ValueTolerance * expected, line,
          "EnteredValue is not the typed number in its base unit");
  const auto lower = static_cast<double>(LoadReal6(entry.LowerBound));
  const auto upper = static_cast<double>(LoadReal6(entry.UpperBound));
  Require(lower < value && value < upper, line, "the band does not enclose EnteredValue");
  const double t =
      static_cast<double>(BandWidth) / std::sqrt(static_cast<double>(entry.DigitCount));
  Require(std::fabs(upper / value - 1 - t) <= BandTolerance, line, "wrong upper bound");
  if (lower > 0)
    Require(std::fabs(1 - lower / value - t) <= BandTolerance, line, "wrong lower bound");
}

// The decades are the value's exponent -+ DigitCount div 2, each end clamped on its own;
// at a power of ten the stepwise rounding may put the exponent one either way.
void CheckDecades(const std::string& line, const TypedNumber& typed, const Entry& entry) {
  const UnitMeaning unit = MeaningOfUnit(typed.Unit);
  const int lowestAllowed = unit.Kind == ComponentKind::Resistor ? -3 : -7;
  const int highestAllowed = unit.Kind == ComponentKind::Resistor ? 7 : 5;
  Require(entry.LowestDecade >= lowestAllowed && entry.HighestDecade <= highestAllowed, line,
          "the decade range is not clamped");
  const int half = entry.DigitCount / 2;
  const int spread = typed.NearPowerOfTen ? 1 : 0;
  bool matched = false;
  for (int e = typed.Exponent - spread; e <= typed.Exponent + spread; ++e) {
    const int exponent = (e < -5 ? -5 : e) + unit.Shift;
    const int lowest = exponent - half < lowestAllowed ? lowestAllowed : exponent - half;
    const int highest = exponent + half > highestAllowed ? highestAllowed : exponent + half;
    const int x = entry.DigitCount - exponent - 2;
    matched = matched || (entry.LowestDecade == lowest && entry.HighestDecade == highest &&
                          entry.ReportDecimals == (x > 0 ? x : 0));
  }
  Require(matched, line, "decades or decimals do not follow the value's exponent");
}

void CheckAcceptance(const std::string& line, const TypedNumber& typed, const Entry& entry) {
  Require(entry.DigitCount >= 1, line, "an accepted line has DigitCount below 1");
  Require(entry.DigitCount == static_cast<int>(typed.Prefix.size()), line, "wrong DigitCount");
  Require(typed.Readable && !typed.Zero, line, "a zero or unreadable number was accepted");
  const double base = typed.Value * std::pow(10.0, MeaningOfUnit(typed.Unit).Shift);
  Require(typed.Value > SurelyTooSmall && typed.Value < SurelyTooLarge && base < SurelyTooLarge,
          line, "a number beyond a six-byte real was accepted");
  Require(entry.ComponentKind == MeaningOfUnit(typed.Unit).Kind, line, "wrong component kind");
  CheckValue(line, typed, entry);
  CheckDecades(line, typed, entry);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpNumericEnvironment();
  // The traps are set only around the program's own code below: the fuzzing engine's
  // arithmetic is not written for them.
  fedisableexcept(ProgramTraps);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data),
                         size < LongestLine ? size : LongestLine);
  SetUpScriptedConsole();
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(ProgramTraps);
  const TypedLine split = SplitTypedLine(line);
  const std::optional<Entry> accepted = AcceptInputLine(line);
  if (accepted) WriteSummary(*accepted);
  fedisableexcept(ProgramTraps);
  feclearexcept(FE_ALL_EXCEPT);

  const TypedNumber typed = ReadTypedNumber(line);
  Require(split.InputLine == typed.Prefix, line, "InputLine is not the numeric prefix");
  Require(split.UnitLetter == typed.Unit, line, "wrong unit letter");
  if (accepted) {
    CheckAcceptance(line, typed, *accepted);
  } else {
    CheckRefusalIsDeserved(line, typed);
  }
  return 0;
}
