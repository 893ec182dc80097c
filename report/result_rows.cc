#include "report/result_rows.h"

#include <cstddef>
#include <string>

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "platform/files.h"
#include "search/combination_record.h"

namespace {

constexpr int RowKindCount = 12;
constexpr int DeviationDecimals = 8;
constexpr int PartValueWidth = 5;
// A deviation is "identical" when it rounds to zero at the fifth decimal of a per cent.
constexpr Extended RedScale = 100000.0_x;
// Room for a red three-part row with long part values, so that a row is built without
// growing its string.
constexpr std::size_t LongestRow = 256;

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

bool DeviationShowsAsZero(const CombinationRecord& record) {
  return RoundToInteger(LoadReal6(record.Deviation) * RedScale) == 0;
}

void AppendPartValue(std::string& row, Real6 value, std::int16_t decade) {
  row += FormatReal(LoadReal6(value), PartValueWidth, DecimalsForDecade(decade));
}

void AppendConnection(std::string& row, const CombinationRecord& record, const RowLayout& layout) {
  row += CellSeparator(layout.Opening);
  AppendPartValue(row, record.X1, record.Decade1);
  row += CellSeparator(layout.BetweenFirstAndSecond);
  AppendPartValue(row, record.X2, record.Decade2);
  if (layout.ThreeParts) {
    row += CellSeparator(layout.BetweenSecondAndThird);
    AppendPartValue(row, record.X3, record.Decade3);
  } else {
    // Cell 6 blank and cell 7 empty: two blank gaps with nothing between them.
    row += CellSeparator(BlankSeparator);
  }
  row += CellSeparator(BlankSeparator);
}

}  // namespace

std::string_view CellSeparator(SeparatorKind kind) {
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
      // same, and the page has always carried exactly this text.
      return "</td><td> ) &#124;&#124 </td><td>";
    case OpeningSeparator:
      return "</td><td>   (  </td><td>";
    default:  // RowStartSeparator and kinds not listed
      return {};
  }
}

std::string_view RowStart(const CombinationRecord& record, bool noRowsYet) {
  return !noRowsYet && DeviationShowsAsZero(record) ? RedRowStart : PlainRowStart;
}

std::int16_t DecimalsForDecade(std::int16_t decade) {
  if (decade > 0) return 0;
  return SubtractInt16(1, decade);
}

std::string ResultRowText(const CombinationRecord& record, ComponentKind componentKind,
                          bool noRowsYet) {
  const int rowKey = static_cast<int>(componentKind) * 6 + record.Topology;
  if (rowKey < 0 || rowKey >= RowKindCount) return {};
  std::string row;
  row.reserve(LongestRow);
  row += RowStart(record, noRowsYet);
  row += "(";
  row += FormatInteger(record.Topology, 0);
  row += ")";
  AppendConnection(row, record, RowLayouts[rowKey]);
  row += FormatReal(LoadReal6(record.Deviation), 1, DeviationDecimals);
  row += "%\r\n";
  return row;
}

void WriteResultRow(TextFile& page, const CombinationRecord& record, ComponentKind componentKind,
                    bool noRowsYet) {
  WriteFileText(page, ResultRowText(record, componentKind, noRowsYet));
}
