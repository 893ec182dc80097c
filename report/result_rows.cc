#include "report/result_rows.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "report/fibonacci_hash.h"
#include "search/combination_record.h"

namespace {

constexpr int RowKindCount = 12;
constexpr int DeviationDecimals = 8;
constexpr int PartValueWidth = 5;
// A deviation is "identical" when it rounds to zero at the fifth decimal of a per cent.
constexpr Extended RedScale = 100000.0_x;
constexpr std::uint64_t RedScaleInteger = 100000;
// Room for the longest row any record gives: the red start, "(11)", the separators,
// three part values and the deviation of the largest six-byte reals, "%" and CR LF.
constexpr std::size_t RowRoom = ResultRowRoom;

// One layout: the separator that opens the connection, the two between the parts (the
// second unused by two-part rows) and whether X3 is shown.
struct RowLayout {
  SeparatorKind Opening;
  SeparatorKind BetweenFirstAndSecond;
  SeparatorKind BetweenSecondAndThird;
  bool ThreeParts;
};

// By ComponentKind * 6 + Topology.  A capacitor's formula 0 adds capacitances, which
// is the parallel connection, so the capacitor half is the resistor half with each
// topology swapped for its dual: 0 <-> 1, 2 <-> 5, 3 <-> 4.
constexpr RowLayout RowLayouts[RowKindCount] = {
    {BlankSeparator, SeriesSeparator, BlankSeparator, false},             // X1 + X2
    {BlankSeparator, ParallelSeparator, BlankSeparator, false},           // X1 || X2
    {BlankSeparator, SeriesSeparator, SeriesSeparator, true},             // X1 + X2 + X3
    {OpeningSeparator, ParallelSeparator, ClosingSeriesSeparator, true},  // (X1 || X2) + X3
    {OpeningSeparator, SeriesSeparator, ClosingParallelSeparator, true},  // (X1 + X2) || X3
    {BlankSeparator, ParallelSeparator, ParallelSeparator, true},         // X1 || X2 || X3
    {BlankSeparator, ParallelSeparator, BlankSeparator, false},           // X1 || X2
    {BlankSeparator, SeriesSeparator, BlankSeparator, false},             // X1 + X2
    {BlankSeparator, ParallelSeparator, ParallelSeparator, true},         // X1 || X2 || X3
    {OpeningSeparator, SeriesSeparator, ClosingParallelSeparator, true},  // (X1 + X2) || X3
    {OpeningSeparator, ParallelSeparator, ClosingSeriesSeparator, true},  // (X1 || X2) + X3
    {BlankSeparator, SeriesSeparator, SeriesSeparator, true},             // X1 + X2 + X3
};

// Below 2 in magnitude (binary exponent up to 0) the deviation's 40-bit significand S
// times 100000 has at most 57 bits, so the extended product S * 100000 * 2^(k - 39)
// is exact and far inside the 32-bit range; it rounds to 0 (ties to even) when it is
// at most one half.  Larger ones take the extended road, with its range check.
bool DeviationShowsAsZero(const CombinationRecord& record) {
  const Real6 deviation = record.Deviation;
  if (deviation.Bytes[0] == 0) return true;
  const int exponent = Real6BinaryExponent(deviation);
  if (exponent > 0) return RoundToInteger(LoadReal6(deviation) * RedScale) == 0;
  const std::uint64_t significand = Real6Significand(deviation);
  // S * 100000 * 2^(exponent - 39) is at most one half when S * 100000 <= 2^(38 - exponent).
  const int halfShift = 38 - exponent;
  return halfShift >= 64 || significand * RedScaleInteger <= std::uint64_t{1} << halfShift;
}

bool StartsRed(const CombinationRecord& record, bool noRowsYet) {
  return !noRowsYet && DeviationShowsAsZero(record);
}

// The row's text in `row`, its length returned; 0 for a key outside the layouts.  With
// the part values' texts, below.
std::size_t RowText(const CombinationRecord& record, ComponentKind componentKind, bool noRowsYet,
                    char (&row)[RowRoom]);

}  // namespace

namespace {

constexpr std::string_view SeparatorText(SeparatorKind kind) {
  switch (kind) {
    case BlankSeparator:
      return "</td><td>&nbsp;</td><td>";
    case SeriesSeparator:
      return "</td><td>   +  </td><td>";
    case ParallelSeparator:
      return "</td><td>  &#124;&#124;  </td><td>";
    case ClosingSeriesSeparator:
      return "</td><td> ) +  </td><td>";
    case ClosingParallelSeparator:
      // The second character reference lacks its semicolon; browsers read it all the
      // same, and the page carries exactly this text, so that pages compare byte for byte.
      return "</td><td> ) &#124;&#124 </td><td>";
    case OpeningSeparator:
      return "</td><td>   (  </td><td>";
    default:  // RowStartSeparator and kinds not listed
      return {};
  }
}

}  // namespace

std::string_view CellSeparator(SeparatorKind kind) { return SeparatorText(kind); }

std::string_view RowStart(const CombinationRecord& record, bool noRowsYet) {
  return StartsRed(record, noRowsYet) ? RedRowStart : PlainRowStart;
}

std::int16_t DecimalsForDecade(std::int16_t decade) {
  if (decade > 0) return 0;
  return SubtractInt16(1, decade);
}

namespace {

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A fixed text of the row padded to one size, so that it is copied as one block of that
// size: a copy of a size the compiler knows is a few loads and stores, where one of a
// size known only as the program runs is a call of the library's copy, which
// WebAssembly makes a loop over the bytes.  The row then moves on by the text's own
// length; the bytes copied beyond it are overwritten by what follows or lie beyond the
// row's end, inside its room (below).
constexpr std::size_t PaddedTextSize = 48;
struct PaddedText {
  char Text[PaddedTextSize];
  std::size_t Length;
};

constexpr PaddedText Padded(std::string_view text) {
  PaddedText padded{};
  for (std::size_t i = 0; i < text.size(); ++i) padded.Text[i] = text[i];
  padded.Length = text.size();
  return padded;
}

static_assert(RedRowStart.size() <= PaddedTextSize && PlainRowStart.size() <= PaddedTextSize);
static_assert(LongestCellSeparator <= PaddedTextSize);

constexpr PaddedText PaddedPlainRowStart = Padded(PlainRowStart);
constexpr PaddedText PaddedRedRowStart = Padded(RedRowStart);
// By SeparatorKind, for the kinds a layout names (0 to OpeningSeparator).
constexpr int LaidOutSeparators = OpeningSeparator + 1;
constexpr auto PaddedSeparators = [] {
  std::array<PaddedText, LaidOutSeparators> separators{};
  for (int kind = 0; kind < LaidOutSeparators; ++kind)
    separators[static_cast<std::size_t>(kind)] =
        Padded(SeparatorText(static_cast<SeparatorKind>(kind)));
  return separators;
}();

char* AppendPadded(char* out, const PaddedText& text) {
  std::memcpy(out, text.Text, PaddedTextSize);
  return out + text.Length;
}

char* AppendSeparator(char* out, SeparatorKind kind) {
  return AppendPadded(out, PaddedSeparators[static_cast<std::size_t>(kind)]);
}

}  // namespace

// The row is made where its text is wanted, in the caller's buffer.
std::size_t FormatResultRow(const CombinationRecord& record, ComponentKind componentKind,
                            bool noRowsYet, char (&row)[ResultRowRoom]) {
  return RowText(record, componentKind, noRowsYet, row);
}

void WriteResultRow(TextFile& page, const CombinationRecord& record, ComponentKind componentKind,
                    bool noRowsYet) {
  char row[RowRoom];
  const std::size_t length = FormatResultRow(record, componentKind, noRowsYet, row);
  WriteFileText(page, std::string_view(row, length));
}

namespace {

// The texts of the part values written so far, by their six bytes and decimals: a pass
// has at most 180 of them, so nearly every part value is a copy.  Any bytes a scratch
// file holds may come; the table never grows: a key looks at its home slot and the
// seven after it, and when all eight are taken it replaces the home slot's text.
// A slot is 32 bytes, so that none straddles two 64-byte cache lines when the table
// starts on one; its text has the room the key and the length leave, enough for the
// longest part value text a search writes.  A longer text (from bytes no search writes) is
// formatted each time and not kept.
constexpr std::size_t PartTextSlotSize = 32;
struct CachedPartText {
  std::uint64_t Key;  // 0 for an empty slot
  std::uint8_t Length;
  char Text[PartTextSlotSize - sizeof(std::uint64_t) - sizeof(std::uint8_t)];
};
static_assert(sizeof(CachedPartText) == PartTextSlotSize);
static_assert(LongestPartValueText <= sizeof CachedPartText::Text);
constexpr std::size_t PartTextSlots = 512;
constexpr std::size_t PartTextReach = 8;
CachedPartText PartTexts[PartTextSlots];

// The home slot is the top bits of the key's hash, as many as number the slots.
constexpr int SlotNumberBits(std::size_t slots) {
  int bits = 0;
  while ((std::size_t{1} << bits) < slots) ++bits;
  return bits;
}
static_assert(std::size_t{1} << SlotNumberBits(PartTextSlots) == PartTextSlots,
              "a power of two, so that every slot is some hash's home");
constexpr int PartTextHashShift = 64 - SlotNumberBits(PartTextSlots);

// The length of FormatReal6's text, at PartValueWidth, of a search's part value in
// `decade`: an E12 mantissa (1.0 to 8.2) times 10^decade.  From decade 0 down the value
// is below 10: one digit, the point and 1 - decade decimals (DecimalsForDecade);
// above, it is below 10^(decade + 1): decade + 1 digits and no point.
constexpr std::size_t SearchPartValueTextLength(int decade) {
  const int length = decade > 0 ? decade + 1 : 2 + (1 - decade);
  return static_cast<std::size_t>(std::max(length, PartValueWidth));
}

constexpr std::size_t LongestSearchPartValueText() {
  std::size_t longest = 0;
  for (int decade = LowestTableDecade; decade <= HighestTableDecade; ++decade)
    longest = std::max(longest, SearchPartValueTextLength(decade));
  return longest;
}
static_assert(LongestSearchPartValueText() == LongestPartValueText);
static_assert(1 - LowestTableDecade <= MostDecimals, "no part value of a search is cut short");

// The bytes, the decimals (at most MostDecimals) and a 1 that no empty slot holds.
std::uint64_t PartTextKey(Real6 value, int decimals) {
  std::uint64_t key = std::uint64_t{1} << 8 | static_cast<std::uint64_t>(decimals);
  for (int i = 5; i >= 0; --i) key = (key << 8) | value.Bytes[i];
  return key;
}

char* FormatAndKeep(char* out, Real6 value, int decimals, CachedPartText& slot, std::uint64_t key) {
  char* end = FormatReal6(out, value, PartValueWidth, decimals);
  const auto length = static_cast<std::size_t>(end - out);
  if (length > sizeof slot.Text) return end;
  slot.Key = key;
  slot.Length = static_cast<std::uint8_t>(length);
  std::memcpy(slot.Text, out, length);
  return end;
}

// FormatReal(value, 5, DecimalsForDecade(decade)) at `out`.
char* AppendPartValue(char* out, Real6 value, std::int16_t decade) {
  const int decimals = std::min<int>(DecimalsForDecade(decade), MostDecimals);
  const std::uint64_t key = PartTextKey(value, decimals);
  const std::size_t home = (key * FibonacciHashMultiplier) >> PartTextHashShift;
  for (std::size_t probe = 0; probe < PartTextReach; ++probe) {
    CachedPartText& slot = PartTexts[(home + probe) % PartTextSlots];
    if (slot.Key == key) {
      // The whole text room at once, as AppendPadded copies.
      std::memcpy(out, slot.Text, sizeof slot.Text);
      return out + slot.Length;
    }
    if (slot.Key == 0) return FormatAndKeep(out, value, decimals, slot, key);
  }
  return FormatAndKeep(out, value, decimals, PartTexts[home], key);
}

char* AppendConnection(char* out, const CombinationRecord& record, const RowLayout& layout) {
  out = AppendSeparator(out, layout.Opening);
  out = AppendPartValue(out, record.X1, record.Decade1);
  out = AppendSeparator(out, layout.BetweenFirstAndSecond);
  out = AppendPartValue(out, record.X2, record.Decade2);
  if (layout.ThreeParts) {
    out = AppendSeparator(out, layout.BetweenSecondAndThird);
    out = AppendPartValue(out, record.X3, record.Decade3);
  } else {
    // Cell 6 blank and cell 7 empty: two blank gaps with nothing between them.
    out = AppendSeparator(out, BlankSeparator);
  }
  return AppendSeparator(out, BlankSeparator);
}

// A valid key has a topology of 0 to 11.
std::size_t RowText(const CombinationRecord& record, ComponentKind componentKind, bool noRowsYet,
                    char (&row)[RowRoom]) {
  const int rowKey = static_cast<int>(componentKind) * 6 + record.Topology;
  if (rowKey < 0 || rowKey >= RowKindCount) return 0;
  char* out =
      AppendPadded(row, StartsRed(record, noRowsYet) ? PaddedRedRowStart : PaddedPlainRowStart);
  *out++ = '(';
  if (record.Topology >= 10) *out++ = '1';
  *out++ = static_cast<char>('0' + record.Topology % 10);
  *out++ = ')';
  out = AppendConnection(out, record, RowLayouts[rowKey]);
  out = FormatReal6(out, record.Deviation, 1, DeviationDecimals);
  out = Append(out, "%\r\n");
  return static_cast<std::size_t>(out - row);
}

}  // namespace

// RowRoom holds the longest row RowText writes: the longer row start, "(11)", four
// separators, three part values and the deviation of at most LongestReal6Text
// characters each, and "%\r\n"; and beyond it the rest of a padded text copied at
// its end, at most PaddedTextSize bytes from where the text starts.
static_assert(RedRowStart.size() >= PlainRowStart.size());
static_assert(sizeof CachedPartText::Text <= PaddedTextSize);
static_assert(RedRowStart.size() + 4 + 4 * LongestCellSeparator + 4 * LongestReal6Text + 3 +
                  PaddedTextSize <=
              RowRoom);
