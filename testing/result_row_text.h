// A result row's text as a string, for the tests and benchmarks that look at rows one
// by one; the program makes each in a buffer of its own (FormatResultRow).  Header-only.
#pragma once

#include <string>

#include "report/result_rows.h"

inline std::string ResultRowText(const CombinationRecord& record, ComponentKind componentKind,
                                 bool noRowsYet) {
  char row[ResultRowRoom];
  return std::string(row, FormatResultRow(record, componentKind, noRowsYet, row));
}
