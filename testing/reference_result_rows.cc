/*
 * Builds one table row of the report as text: the row start, the topology in brackets, the part
 * values with their separators, and the deviation in percent. Component kind and topology together
 * select a layout from a table, and the layout alone decides which separators appear and whether a
 * third value is printed.
 */
#include "testing/reference_result_rows.h"

#include "numbers/number_text.h"
#include "report/result_rows.h"
#include "testing/reference_number_text.h"

namespace {

constexpr int RowKindCount = 12;

// When ThreeParts is false, BetweenSecondAndThird is not read.
struct RowLayout {
  SeparatorKind Opening;
  SeparatorKind BetweenFirstAndSecond;
  SeparatorKind BetweenSecondAndThird;
  bool ThreeParts;
};

// Six topologies for component kind 0, then the same six for kind 1 with series and parallel
// exchanged.
constexpr RowLayout RowLayouts[RowKindCount] = {
    {BlankSeparator, SeriesSeparator, BlankSeparator, false},
    {BlankSeparator, ParallelSeparator, BlankSeparator, false},
    {BlankSeparator, SeriesSeparator, SeriesSeparator, true},
    {OpeningSeparator, ParallelSeparator, ClosingSeriesSeparator, true},
    {OpeningSeparator, SeriesSeparator, ClosingParallelSeparator, true},
    {BlankSeparator, ParallelSeparator, ParallelSeparator, true},
    {BlankSeparator, ParallelSeparator, BlankSeparator, false},
    {BlankSeparator, SeriesSeparator, BlankSeparator, false},
    {BlankSeparator, ParallelSeparator, ParallelSeparator, true},
    {OpeningSeparator, SeriesSeparator, ClosingParallelSeparator, true},
    {OpeningSeparator, ParallelSeparator, ClosingSeriesSeparator, true},
    {BlankSeparator, SeriesSeparator, SeriesSeparator, true},
};

// A deviation that rounds to zero at five decimals gives the red start: 0.000004 becomes 0.4 and
// rounds to 0, while 0.00001 becomes 1. The first row is plain whatever its deviation.
std::string_view ReferenceRowStart(const CombinationRecord& record, bool noRowsYet) {
  const bool zero = RoundToInteger(LoadReal6(record.Deviation) * 100000.0_x) == 0;
  return !noRowsYet && zero ? RedRowStart : PlainRowStart;
}

void AppendPartValue(std::string& row, Real6 value, std::int16_t decade) {
  row += ReferenceFormatReal(LoadReal6(value), 5, DecimalsForDecade(decade));
}

// Both branches append four separators, so two-part and three-part rows have the same number of
// cells. X3 of a two-part record is left out.
void AppendConnection(std::string& row, const CombinationRecord& record, const RowLayout& layout) {
  row += CellSeparator(layout.Opening);
  AppendPartValue(row, record.X1, record.Decade1);
  row += CellSeparator(layout.BetweenFirstAndSecond);
  AppendPartValue(row, record.X2, record.Decade2);
  if (layout.ThreeParts) {
    row += CellSeparator(layout.BetweenSecondAndThird);
    AppendPartValue(row, record.X3, record.Decade3);
  } else {
    row += CellSeparator(BlankSeparator);
  }
  row += CellSeparator(BlankSeparator);
}

}  // namespace

std::string ReferenceResultRowText(const CombinationRecord& record, ComponentKind componentKind,
                                   bool noRowsYet) {
  // Kind 1 with topology 3 gives key 9, the bracketed series pair in parallel with a third part. A
  // key outside the table yields an empty string, not a row.
  const int rowKey = static_cast<int>(componentKind) * 6 + record.Topology;
  if (rowKey < 0 || rowKey >= RowKindCount) return {};
  std::string row;
  row += ReferenceRowStart(record, noRowsYet);
  row += "(";
  row += FormatInteger(record.Topology, 0);
  row += ")";
  AppendConnection(row, record, RowLayouts[rowKey]);
  row += ReferenceFormatReal(LoadReal6(record.Deviation), 1, 8);
  row += "%\r\n";
  return row;
}
