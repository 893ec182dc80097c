// The program's two working files as the tests and benchmarks use them: bound to their
// names in the current folder as the start screen binds them, and the scratch file
// written record by record, which the program itself leaves to the search's batches.
#pragma once

#include <vector>

#include "numbers/run_time_error.h"
#include "platform/files.h"
#include "search/combination_record.h"

// ScratchFile to "primar" with the record's size and ReportFile to "hodnoty.html";
// nothing is opened.
void BindWorkingFiles();

// One record to `file` at its current position; the position advances by one record.
// A failed write is reported at the caller's place.
void WriteCombinationRecord(RecordFile& file, const CombinationRecord& record,
                            SourcePlace where = {});

// ScratchFile created anew with `records` in order, and closed.
void WriteScratchFile(const std::vector<CombinationRecord>& records);
