// A result row's text in its plain form, as it was first written: the pieces appended
// one by one to a string, each part value and the deviation through the plain
// FormatReal (testing/reference_number_text.h), the red test on the deviation widened
// to extended.  The reference the program's FormatResultRow is tested against.
#pragma once

#include <string>

#include "entry/value_entry.h"
#include "search/combination_record.h"

std::string ReferenceResultRowText(const CombinationRecord& record, ComponentKind componentKind,
                                   bool noRowsYet);
