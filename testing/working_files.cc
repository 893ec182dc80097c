/*
 * Holds the pair of working files and fills the scratch file through the record encoder;
 * BindWorkingFiles must run before WriteScratchFile, which relies on the name and record size it
 * sets.
 */
#include "testing/working_files.h"

RecordFile TestScratchFile;
TextFile TestReportFile;

void BindWorkingFiles() {
  BindRecordFile(TestScratchFile, TestScratchFileName, CombinationRecordSize);
  BindTextFile(TestReportFile, TestReportFileName);
}

void WriteCombinationRecord(RecordFile& file, const CombinationRecord& record, SourcePlace where) {
  unsigned char bytes[CombinationRecordSize];
  EncodeCombinationRecord(record, bytes);
  WriteRecord(file, bytes, where);
}

void WriteScratchFile(const std::vector<CombinationRecord>& records) {
  CreateRecordFile(TestScratchFile);
  for (const CombinationRecord& record : records) WriteCombinationRecord(TestScratchFile, record);
  // Closed, so that the code under test can open it for itself.
  CloseRecordFile(TestScratchFile);
}
