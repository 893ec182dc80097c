#include "entry/value_entry.h"

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "shell/code_page.h"
#include "shell/console.h"

std::string InputLine;
unsigned char UnitLetter = 0;
std::int16_t DigitCount = 0;
std::int16_t ValueExponent = 0;
std::uint8_t ComponentKind = Resistor;
Real6 EnteredValue{};
Real6 LowerBound{};
Real6 UpperBound{};
std::int16_t LowestDecade = 0;
std::int16_t HighestDecade = 0;

namespace {

constexpr std::size_t InputLineCapacity = 255;
constexpr int EntryColumn = 30;
constexpr int RefusalRow = 5;
// The typed number is reduced until it is no more than this (the extended value
// nearest to one ten-thousandth, a little above it).
constexpr Extended NormalisationLimit = 0.0001L;
constexpr Extended BandWidth = 0.001L;

// Everything an accepted entry sets, worked out before any of it is kept.
struct Entry {
  std::int16_t Exponent;
  std::uint8_t Kind;
  Real6 Value;
  Real6 Lower;
  Real6 Upper;
  std::int16_t Lowest;
  std::int16_t Highest;
  std::int16_t Decimals;
};

bool IsPrefixCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

std::int16_t CountPrefix(std::string_view line) {
  std::size_t count = 0;
  while (count < line.size() && IsPrefixCharacter(line[count])) ++count;
  return static_cast<std::int16_t>(count);
}

// The first character from "A" to "z" after the prefix; the six signs between "Z" and
// "a" count too, accented letters (above 127) do not.
unsigned char FindUnitLetter(std::string_view rest) {
  for (char c : rest) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 65 && code <= 122) return code;
  }
  return 0;
}

void ApplyUnitLetter(unsigned char letter, Entry& entry) {
  std::int16_t shift;
  UnitOfLetter(letter, entry.Kind, shift);
  entry.Exponent = AddInt16(entry.Exponent, shift);
}

// The value in ohms or microfarads and its band; false when either is too large.
bool DeriveBand(Real6 normalised, Entry& entry) {
  const Extended value = LoadReal6(normalised) * PowerOfTen(AddInt16(entry.Exponent, 5));
  if (!FitsReal6(value)) return false;
  entry.Value = StoreReal6(value);
  const Extended t = BandWidth / SquareRoot(DigitCount);
  const Extended upper = LoadReal6(entry.Value) * (t + 1);
  if (!FitsReal6(upper)) return false;
  entry.Lower = StoreReal6(LoadReal6(entry.Value) * (1 - t));
  entry.Upper = StoreReal6(upper);
  return true;
}

void DeriveDecades(Entry& entry) {
  const std::int16_t half = static_cast<std::int16_t>(DigitCount / 2);
  entry.Lowest = SubtractInt16(entry.Exponent, half);
  entry.Highest = AddInt16(entry.Exponent, half);
  const std::int16_t x = SubtractInt16(SubtractInt16(DigitCount, entry.Exponent), 2);
  entry.Decimals = x > 0 ? x : 0;
  const std::int16_t lowestAllowed = entry.Kind == Resistor ? -3 : -7;
  const std::int16_t highestAllowed = entry.Kind == Resistor ? 7 : 5;
  if (entry.Lowest < lowestAllowed) entry.Lowest = lowestAllowed;
  if (entry.Highest > highestAllowed) entry.Highest = highestAllowed;
}

void KeepEntry(const Entry& entry) {
  ValueExponent = entry.Decimals;
  ComponentKind = entry.Kind;
  EnteredValue = entry.Value;
  LowerBound = entry.Lower;
  UpperBound = entry.Upper;
  LowestDecade = entry.Lowest;
  HighestDecade = entry.Highest;
}

void WriteScreenSetUp() {
  ClearScreen();
  SetTextColour(LightGrey);
  WriteText("Hodnota a jednotka: ");
  WriteLineEnd();
  SetTextColour(DarkGrey);
  for (const char* help : {"ve tvaru např. 12 kOhm, 1.0100n, 0.55, 0.15 J",
                           "jednotky: p,n,u,m pro C, cokoliv jiného,k,M pro R",
                           "program sám rozpozná C nebo R"}) {
    WriteText(Cp852(help));
    WriteLineEnd();
  }
}

// The entry field is blanked only from column 30 to 49; the rest of a longer refused
// entry stays until something covers it.
void RefuseEntry() {
  SetTextColour(Red);
  MoveCursor(1, RefusalRow);
  WriteText(Cp852("Chybně zadaná hodnota, opakujte zadání"));
  WriteLineEnd();
  MoveCursor(EntryColumn, 1);
  WriteBlanks(20);
  SetTextColour(LightGrey);
}

void WriteSummaryLine(std::string_view text, int blanks) {
  WriteText(text);
  WriteBlanks(blanks);
  WriteLineEnd();
}

}  // namespace

// Each step's rounding carries into the next comparison.
Real6 NormaliseTypedNumber(Real6 value, std::int16_t& exponent) {
  exponent = -5;
  while (LoadReal6(value) > NormalisationLimit) {
    exponent = AddInt16(exponent, 1);
    value = StoreReal6(LoadReal6(value) / 10);
  }
  return value;
}

void UnitOfLetter(unsigned char letter, std::uint8_t& kind, std::int16_t& shift) {
  struct Unit {
    unsigned char Letter;
    std::uint8_t Kind;
    std::int16_t Shift;
  };
  constexpr Unit units[] = {{'p', Capacitor, -6}, {'P', Capacitor, -6}, {'n', Capacitor, -3},
                            {'N', Capacitor, -3}, {'u', Capacitor, 0},  {'U', Capacitor, 0},
                            {'m', Capacitor, 3},  {'k', Resistor, 3},   {'K', Resistor, 3},
                            {'M', Resistor, 6}};
  kind = Resistor;
  shift = 0;
  for (const Unit& unit : units)
    if (unit.Letter == letter) {
      kind = unit.Kind;
      shift = unit.Shift;
    }
}

bool AcceptInputLine(std::string_view typedLine) {
  InputLine = typedLine.substr(0, InputLineCapacity);
  DigitCount = CountPrefix(InputLine);
  UnitLetter = FindUnitLetter(std::string_view(InputLine).substr(DigitCount));
  InputLine.resize(static_cast<std::size_t>(DigitCount));
  int errorPosition;
  const Extended typed = ParseReal(InputLine, errorPosition);
  // A number too large for a six-byte real is refused like a zero.
  if (!FitsReal6(typed)) return false;
  const Real6 stored = StoreReal6(typed);
  if (LoadReal6(stored) == 0) return false;
  Entry entry{};
  const Real6 normalised = NormaliseTypedNumber(stored, entry.Exponent);
  ApplyUnitLetter(UnitLetter, entry);
  if (!DeriveBand(normalised, entry)) return false;
  DeriveDecades(entry);
  KeepEntry(entry);
  return true;
}

void WriteSummary() {
  const bool resistor = ComponentKind == Resistor;
  SetTextColour(resistor ? LightGreen : LightBlue);
  const std::string unitWord = Cp852(resistor ? " Ohmů" : " mikroFarrad");
  WriteSummaryLine(Cp852(resistor ? "Generují se kombinace REZISTORů:"
                                  : "Generují se kombinace KONDENZáTORů:"),
                   20);
  WriteSummaryLine(Cp852("  povolená odchylka:+- ") +
                       FormatReal(1.0L / DigitCount, 1, AddInt16(DigitCount, 2)) + " %",
                   20);
  WriteSummaryLine("  tedy od " + FormatReal(LoadReal6(LowerBound), 1, DigitCount) + " do " +
                       FormatReal(LoadReal6(UpperBound), 1, DigitCount) + unitWord,
                   30);
  WriteSummaryLine("  rozsah hodnot od 10 na " + FormatInteger(LowestDecade, 0) + " do 10 na " +
                       FormatInteger(HighestDecade, 0) + unitWord,
                   20);
}

void ReadValueAndUnit() {
  WriteScreenSetUp();
  for (;;) {
    MoveCursor(EntryColumn, 1);
    if (AcceptInputLine(ReadInputLine())) break;
    RefuseEntry();
  }
  WriteSummary();
}
