// The value entry: asks for one value with its unit, refuses a zero or unreadable
// number (and one too large to hold) and asks again, recognises the unit letter and
// the component kind, and derives the tolerance band, the decades to search and the
// decimals of the report.  Leaves the global values below set for the later stages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numbers/real6.h"

enum : std::uint8_t { Resistor = 0, Capacitor = 1 };

extern std::string InputLine;        // the numeric prefix of the typed line
extern unsigned char UnitLetter;     // 0 when the line has none
extern std::int16_t DigitCount;      // characters of the numeric prefix, at least 1
extern std::int16_t ValueExponent;   // decimal exponent, at the end a count of decimals
extern std::uint8_t ComponentKind;   // Resistor or Capacitor
extern Real6 EnteredValue;           // ohms or microfarads
extern Real6 LowerBound;             // EnteredValue * (1 - 0.001 / sqrt(DigitCount))
extern Real6 UpperBound;             // EnteredValue * (1 + 0.001 / sqrt(DigitCount))
extern std::int16_t LowestDecade;    // the decades the search tries; the range may be
extern std::int16_t HighestDecade;   //   empty (LowestDecade > HighestDecade)

// The reading of one typed line, as the dialogue does it but without the console:
// sets InputLine, DigitCount and UnitLetter, and for an accepted line (true) every other
// value above.  A refused line (false: zero, unreadable, or too large for a six-byte
// real in the typed number, the base unit or a band bound) stores none of them.
bool AcceptInputLine(std::string_view typedLine);

// The steps of AcceptInputLine on their own.  NormaliseTypedNumber divides the typed
// number by ten, storing each quotient, until it is at most 0.0001, and gives the decimal
// exponent (-5 for a number of 0.0001 or less).  UnitOfLetter gives the kind a unit
// letter means and the shift of the exponent, upper and lower case told apart.
Real6 NormaliseTypedNumber(Real6 typed, std::int16_t& exponent);
void UnitOfLetter(unsigned char letter, std::uint8_t& kind, std::int16_t& shift);

// The four summary lines at the cursor, in light green for a resistor and light blue
// for a capacitor.
void WriteSummary();

// The whole dialogue on the console; returns with an accepted entry and the summary
// shown on rows 2 to 5.
void ReadValueAndUnit();
