#include "testing/working_files.h"

void BindWorkingFiles() {
  BindRecordFile(ScratchFile, ScratchFileName, CombinationRecordSize);
  BindTextFile(ReportFile, ReportFileName);
}

void WriteCombinationRecord(RecordFile& file, const CombinationRecord& record, SourcePlace where) {
  unsigned char bytes[CombinationRecordSize];
  EncodeCombinationRecord(record, bytes);
  WriteRecord(file, bytes, where);
}

void WriteScratchFile(const std::vector<CombinationRecord>& records) {
  CreateRecordFile(ScratchFile);
  for (const CombinationRecord& record : records) WriteCombinationRecord(ScratchFile, record);
  CloseRecordFile(ScratchFile);
}
