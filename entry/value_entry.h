// The value entry: asks for one value with its unit, refuses a zero or unreadable
// number (and one too large to hold) and asks again, recognises the unit letter and
// the component kind, and derives the tolerance band, the decades to search and the
// decimals of the report.  Hands the later stages one Entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/real6.h"

enum class ComponentKind : std::uint8_t { Resistor = 0, Capacitor = 1 };

// The tolerance: the band is the value times 1 -+ BandWidth / sqrt(DigitCount), so the
// more digits typed, the narrower it is.
inline constexpr Extended BandWidth = 0.001_x;

// Everything an accepted entry gives the search and the report.
struct Entry {
  Real6 EnteredValue;           // ohms or microfarads
  Real6 LowerBound;             // EnteredValue * (1 - BandWidth / sqrt(DigitCount))
  Real6 UpperBound;             // EnteredValue * (1 + BandWidth / sqrt(DigitCount))
  std::int16_t LowestDecade;    // the decades the search tries; the range may be
  std::int16_t HighestDecade;   //   empty (LowestDecade > HighestDecade)
  std::int16_t DigitCount;      // characters of the numeric prefix, at least 1
  std::int16_t ReportDecimals;  // the count of decimals the report's number texts build on
  ::ComponentKind ComponentKind;
};

// One typed line cut into what the entry reads of it.
struct TypedLine {
  std::string InputLine;     // the numeric prefix: leading digits and full stops
  unsigned char UnitLetter;  // the first character from "A" to "z" after it; 0 for none
};

// The line as the dialogue reads it: at most its first 255 characters count.
TypedLine SplitTypedLine(std::string_view typedLine);

// The reading of one typed line, as the dialogue does it but without the console: the
// entry of an accepted line, nothing for a refused one (zero, unreadable, or too large
// for a six-byte real in the typed number, the base unit or a band bound).
std::optional<Entry> AcceptInputLine(std::string_view typedLine);

// The steps of AcceptInputLine on their own.  NormaliseTypedNumber divides the typed
// number by ten, storing each quotient, until it is at most 0.0001, and gives the decimal
// exponent (-5 for a number of 0.0001 or less).  UnitOfLetter gives the kind a unit
// letter means and the shift of the exponent, upper and lower case told apart.
struct NormalisedNumber {
  Real6 Mantissa;
  std::int16_t Exponent;
};
NormalisedNumber NormaliseTypedNumber(Real6 typed);
struct UnitMeant {
  ComponentKind Kind;
  std::int16_t Shift;
};
UnitMeant UnitOfLetter(unsigned char letter);

// The four summary lines of `entry` at the cursor, in light green for a resistor and
// light blue for a capacitor.
void WriteSummary(const Entry& entry);

// The whole dialogue on the console; returns the accepted entry with the summary
// shown on rows 2 to 5.
Entry ReadValueAndUnit();
