// The rows of the page's results table: one line of nine cells for the record in
// hand, the connection drawn as text between the part values, and the
// deviation.  A row whose deviation rounds to zero at the fifth decimal starts red.
//
// A row begins with the row start, which also closes the cell and the row of the line
// before it, and ends with its ninth cell still open; the next row start (or whatever
// the page writes next) closes it.  Every row ends in CR LF.
//
// A row is made in a buffer of its own and written at once.  The part values' texts
// are remembered by their bytes and decimals in a table of fixed size for the whole
// run: a pass's few part values are formatted once, any others as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entry/value_entry.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/e12_series.h"

// The pieces CellSeparator gives, each the text between two cells.
enum SeparatorKind : std::int16_t {
  BlankSeparator = 0,            // "</td><td>&nbsp;</td><td>"
  SeriesSeparator = 1,           // "</td><td>   +  </td><td>"
  ParallelSeparator = 2,         // "</td><td>  &#124;&#124;  </td><td>"
  ClosingSeriesSeparator = 3,    // "</td><td> ) +  </td><td>"
  ClosingParallelSeparator = 4,  // "</td><td> ) &#124;&#124 </td><td>" (no ";" at the end)
  OpeningSeparator = 5,          // "</td><td>   (  </td><td>"
  RowStartSeparator = 9,         // a red or a plain row start, see below
};

inline constexpr std::string_view PlainRowStart = "</td></tr><tr align=\"center\"><td>";
inline constexpr std::string_view RedRowStart =
    "</td></tr><tr bgcolor=\"red\" align=\"center\"><td>";
// The length of the longest text of CellSeparator, ParallelSeparator's.
inline constexpr std::size_t LongestCellSeparator = 34;

// The text for a fixed `kind`, exactly as listed above; RowStartSeparator, which
// depends on the record (RowStart), and a kind not listed give the empty text.
std::string_view CellSeparator(SeparatorKind kind);
// The row start for `record`: red when its Deviation times 100000, rounded to the
// nearest integer (ties to even), is 0 and `noRowsYet` is false; plain otherwise.  So
// a row is red when its deviation is at most 0.000005 per cent in magnitude.
std::string_view RowStart(const CombinationRecord& record, bool noRowsYet);

// The decimals that show both digits of an E12 mantissa in `decade`: 0 for decade 1
// and up, otherwise 1 - decade (decade 0 -> 1, -3 -> 4, -7 -> 8).
std::int16_t DecimalsForDecade(std::int16_t decade);

// The length of the longest part value text a search writes, FormatReal(x, 5,
// DecimalsForDecade(decade)) of an E12 value x in a table decade (search/e12_series.h):
// "0.00000082", 8.2 at the lowest decade, -7, with its 8 decimals.  The widest value
// above decade 0, 8.2 at decade 7, is 82000000, two shorter.
inline constexpr std::size_t LongestPartValueText = 10;

// Room for the longest row any record gives (result_rows.cc says why it is enough).
inline constexpr std::size_t ResultRowRoom = 512;

// The text of `record`'s row, its line end included:
//   row start, "(" Topology ")", then by ComponentKind * 6 + Topology
//     0, 7   X1 + X2                 3, 10  ( X1 || X2 ) + X3
//     1, 6   X1 || X2                4, 9   ( X1 + X2 ) || X3
//     2, 11  X1 + X2 + X3            5, 8   X1 || X2 || X3
//   then the deviation with 8 decimals and "%".
// A capacitor's topology is drawn as the connection whose capacitance its formula gives.
// Part values are FormatReal(x, 5, DecimalsForDecade(decade)); two-part rows leave the
// seventh cell empty and print neither X3 nor Decade3.  A key outside 0 to 11 gives
// the empty text.  `noRowsYet` is passed on to the row start.
// The text is made in `row`; returns its length.
std::size_t FormatResultRow(const CombinationRecord& record, ComponentKind componentKind,
                            bool noRowsYet, char (&row)[ResultRowRoom]);
// Writes FormatResultRow's text to `page`.
void WriteResultRow(TextFile& page, const CombinationRecord& record, ComponentKind componentKind,
                    bool noRowsYet);
