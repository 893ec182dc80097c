// The tests' and benchmarks' own pair of working files, apart from the program's own
// (shell/start_screen.h), which only tests that link the shell use: bound to the same
// names in the current folder as the start screen binds the program's, and the scratch
// file written record by record, which the program itself leaves to the search's
// batches.
#pragma once

#include <vector>

#include "numbers/run_time_error.h"
#include "platform/files.h"
#include "search/combination_record.h"

inline constexpr const char* TestScratchFileName = "primar";
inline constexpr const char* TestReportFileName = "hodnoty.html";
extern RecordFile TestScratchFile;
extern TextFile TestReportFile;

// TestScratchFile to its name with the record's size and TestReportFile to its name;
// nothing is opened.
void BindWorkingFiles();

// One record to `file` at its current position; the position advances by one record.
// A failed write is reported at the caller's place.
void WriteCombinationRecord(RecordFile& file, const CombinationRecord& record,
                            SourcePlace where = {});

// TestScratchFile created anew with `records` in order, and closed.
void WriteScratchFile(const std::vector<CombinationRecord>& records);
