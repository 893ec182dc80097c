#include "entry/value_entry.h"

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "platform/code_page.h"
#include "platform/console.h"

namespace {

constexpr std::size_t InputLineCapacity = 255;
constexpr int EntryColumn = 30;
constexpr int RefusalRow = 5;
// The typed number is reduced until it is no more than this (the extended value
// nearest to one ten-thousandth, a little above it).
constexpr Extended NormalisationLimit = 0.0001_x;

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

// The value in ohms or microfarads and its band; false when either is too large.
// `exponent` is the value's decimal exponent after the unit letter's shift.
bool DeriveBand(Real6 normalised, std::int16_t exponent, Entry& entry) {
  const Extended value = LoadReal6(normalised) * PowerOfTen(AddInt16(exponent, 5));
  if (!FitsReal6(value)) return false;
  entry.EnteredValue = StoreReal6(value);
  const Extended t = BandWidth / SquareRoot(entry.DigitCount);
  const Extended upper = LoadReal6(entry.EnteredValue) * (t + 1);
  if (!FitsReal6(upper)) return false;
  entry.LowerBound = StoreReal6(LoadReal6(entry.EnteredValue) * (1 - t));
  entry.UpperBound = StoreReal6(upper);
  return true;
}

// The decades a part may come from: resistors from 1 milliohm to 82 megohms, capacitors
// from 0.1 picofarad to 0.82 farad (decades of microfarads).
constexpr std::int16_t LowestResistorDecade = -3;
constexpr std::int16_t HighestResistorDecade = 7;
constexpr std::int16_t LowestCapacitorDecade = -7;
constexpr std::int16_t HighestCapacitorDecade = 5;

void DeriveDecades(std::int16_t exponent, Entry& entry) {
  const std::int16_t half = static_cast<std::int16_t>(entry.DigitCount / 2);
  entry.LowestDecade = SubtractInt16(exponent, half);
  entry.HighestDecade = AddInt16(exponent, half);
  const std::int16_t x = SubtractInt16(SubtractInt16(entry.DigitCount, exponent), 2);
  entry.ReportDecimals = x > 0 ? x : 0;
  const bool resistor = entry.ComponentKind == ComponentKind::Resistor;
  const std::int16_t lowestAllowed = resistor ? LowestResistorDecade : LowestCapacitorDecade;
  const std::int16_t highestAllowed = resistor ? HighestResistorDecade : HighestCapacitorDecade;
  if (entry.LowestDecade < lowestAllowed) entry.LowestDecade = lowestAllowed;
  if (entry.HighestDecade > highestAllowed) entry.HighestDecade = highestAllowed;
}

void WriteScreenSetUp() {
  ClearScreen();
  SetTextColour(LightGrey);
  WriteText("Hodnota a jednotka: ");
  WriteLineEnd();
  SetTextColour(DarkGrey);
  for (const char* help :
       {"ve tvaru např. 12 kOhm, 1.0100n, 0.55, 0.15 J",
        "jednotky: p,n,u,m pro C, cokoliv jiného,k,M pro R", "program sám rozpozná C nebo R"}) {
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
NormalisedNumber NormaliseTypedNumber(Real6 value) {
  std::int16_t exponent = -5;
  while (LoadReal6(value) > NormalisationLimit) {
    exponent = AddInt16(exponent, 1);
    value = StoreReal6(LoadReal6(value) / 10);
  }
  return {value, exponent};
}

UnitMeant UnitOfLetter(unsigned char letter) {
  struct Unit {
    unsigned char Letter;
    ComponentKind Kind;
    std::int16_t Shift;
  };
  constexpr Unit units[] = {
      {'p', ComponentKind::Capacitor, -6}, {'P', ComponentKind::Capacitor, -6},
      {'n', ComponentKind::Capacitor, -3}, {'N', ComponentKind::Capacitor, -3},
      {'u', ComponentKind::Capacitor, 0},  {'U', ComponentKind::Capacitor, 0},
      {'m', ComponentKind::Capacitor, 3},  {'k', ComponentKind::Resistor, 3},
      {'K', ComponentKind::Resistor, 3},   {'M', ComponentKind::Resistor, 6}};
  for (const Unit& unit : units)
    if (unit.Letter == letter) return {unit.Kind, unit.Shift};
  return {ComponentKind::Resistor, 0};
}

TypedLine SplitTypedLine(std::string_view typedLine) {
  TypedLine line;
  line.InputLine = typedLine.substr(0, InputLineCapacity);
  const std::int16_t prefix = CountPrefix(line.InputLine);
  line.UnitLetter = FindUnitLetter(std::string_view(line.InputLine).substr(prefix));
  line.InputLine.resize(static_cast<std::size_t>(prefix));
  return line;
}

std::optional<Entry> AcceptInputLine(std::string_view typedLine) {
  const TypedLine line = SplitTypedLine(typedLine);
  const Extended typed = ParseReal(line.InputLine).Value;
  // A number too large for a six-byte real is refused like a zero.
  if (!FitsReal6(typed)) return std::nullopt;
  const Real6 stored = StoreReal6(typed);
  if (LoadReal6(stored) == 0) return std::nullopt;
  Entry entry{};
  entry.DigitCount = static_cast<std::int16_t>(line.InputLine.size());
  const NormalisedNumber normalised = NormaliseTypedNumber(stored);
  const UnitMeant unit = UnitOfLetter(line.UnitLetter);
  entry.ComponentKind = unit.Kind;
  const std::int16_t exponent = AddInt16(normalised.Exponent, unit.Shift);
  if (!DeriveBand(normalised.Mantissa, exponent, entry)) return std::nullopt;
  DeriveDecades(exponent, entry);
  return entry;
}

void WriteSummary(const Entry& entry) {
  const bool resistor = entry.ComponentKind == ComponentKind::Resistor;
  const std::int16_t digits = entry.DigitCount;
  SetTextColour(resistor ? LightGreen : LightBlue);
  const std::string unitWord = Cp852(resistor ? " Ohmů" : " mikroFarrad");
  WriteSummaryLine(
      Cp852(resistor ? "Generují se kombinace REZISTORů:" : "Generují se kombinace KONDENZáTORů:"),
      20);
  WriteSummaryLine(
      Cp852("  povolená odchylka:+- ") + FormatReal(1.0_x / digits, 1, AddInt16(digits, 2)) + " %",
      20);
  WriteSummaryLine("  tedy od " + FormatReal(LoadReal6(entry.LowerBound), 1, digits) + " do " +
                       FormatReal(LoadReal6(entry.UpperBound), 1, digits) + unitWord,
                   30);
  WriteSummaryLine("  rozsah hodnot od 10 na " + FormatInteger(entry.LowestDecade, 0) +
                       " do 10 na " + FormatInteger(entry.HighestDecade, 0) + unitWord,
                   20);
}

Entry ReadValueAndUnit() {
  WriteScreenSetUp();
  for (;;) {
    MoveCursor(EntryColumn, 1);
    if (const std::optional<Entry> entry = AcceptInputLine(ReadInputLine())) {
      WriteSummary(*entry);
      return *entry;
    }
    RefuseEntry();
  }
}
