// The record of one accepted combination and its scratch file "primar".
//
// CombinationRecord on disk, 32 bytes, little-endian, no gaps:
//   offset  0  2  Topology   unsigned 16-bit, topology 0 to 5
//   offset  2  6  X1         six-byte real, ohms or microfarads
//   offset  8  6  X2
//   offset 14  6  X3         two-part topologies: 1.0 * 10^LowestDecade
//   offset 20  6  Deviation  (EnteredValue - total) * 100 / EnteredValue, per cent
//   offset 26  2  Decade1    signed 16-bit
//   offset 28  2  Decade2
//   offset 30  2  Decade3    two-part topologies: HighestDecade
// The file is these records one after another, in the order the search accepted them.
#pragma once

#include <cstdint>

#include "numbers/real6.h"
#include "numbers/run_time_error.h"
#include "platform/files.h"

// The topologies, 0 to TopologyCount - 1; the two-part ones are 0 and 1.
inline constexpr int TopologyCount = 6;

struct CombinationRecord {
  std::uint16_t Topology;
  Real6 X1;
  Real6 X2;
  Real6 X3;
  Real6 Deviation;
  std::int16_t Decade1;
  std::int16_t Decade2;
  std::int16_t Decade3;
};

inline constexpr int CombinationRecordSize = 32;

void EncodeCombinationRecord(const CombinationRecord& record,
                             unsigned char (&bytes)[CombinationRecordSize]);
CombinationRecord DecodeCombinationRecord(const unsigned char (&bytes)[CombinationRecordSize]);

// One record from `file` (the scratch file) at its current position; the position
// advances by one record.
void ReadCombinationRecord(RecordFile& file, CombinationRecord& record, SourcePlace where = {});
