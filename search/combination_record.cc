/*
 * Converts a combination record between its struct and its 32-byte disk form, field by field at
 * fixed offsets, so neither struct padding nor the machine's byte order reaches the file; encoder
 * and decoder must keep the same offsets.
 */
#include "search/combination_record.h"

#include <cstring>

namespace {

void PutUnsigned16(unsigned char* bytes, std::uint16_t value) {
  bytes[0] = static_cast<unsigned char>(value);
  bytes[1] = static_cast<unsigned char>(value >> 8);
}

// Both bytes widen to int before the shift, so the largest result, 0xFFFF, cannot overflow.
std::uint16_t GetUnsigned16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// The six bytes pass through unconverted, so every bit pattern survives, even a zero with other
// bytes set.
void PutReal6(unsigned char* bytes, Real6 value) { std::memcpy(bytes, value.Bytes, 6); }

Real6 GetReal6(const unsigned char* bytes) {
  Real6 value;
  std::memcpy(value.Bytes, bytes, 6);
  return value;
}

// The record of the CombinationRecordSize bytes from bytes on.
CombinationRecord DecodeRecordAt(const unsigned char* bytes) {
  CombinationRecord record;
  record.Topology = GetUnsigned16(bytes + 0);
  record.X1 = GetReal6(bytes + 2);
  record.X2 = GetReal6(bytes + 8);
  record.X3 = GetReal6(bytes + 14);
  record.Deviation = GetReal6(bytes + 20);
  // The cast restores the sign: F9 FF reads as 65529 and becomes -7.
  record.Decade1 = static_cast<std::int16_t>(GetUnsigned16(bytes + 26));
  record.Decade2 = static_cast<std::int16_t>(GetUnsigned16(bytes + 28));
  record.Decade3 = static_cast<std::int16_t>(GetUnsigned16(bytes + 30));
  return record;
}

}  // namespace

void EncodeCombinationRecord(const CombinationRecord& record,
                             unsigned char (&bytes)[CombinationRecordSize]) {
  PutUnsigned16(bytes + 0, record.Topology);
  PutReal6(bytes + 2, record.X1);
  PutReal6(bytes + 8, record.X2);
  PutReal6(bytes + 14, record.X3);
  PutReal6(bytes + 20, record.Deviation);
  // A negative decade wraps modulo 65536: -3 becomes 65533, stored as FD FF.
  PutUnsigned16(bytes + 26, static_cast<std::uint16_t>(record.Decade1));
  PutUnsigned16(bytes + 28, static_cast<std::uint16_t>(record.Decade2));
  PutUnsigned16(bytes + 30, static_cast<std::uint16_t>(record.Decade3));
}

CombinationRecord DecodeCombinationRecord(const unsigned char (&bytes)[CombinationRecordSize]) {
  return DecodeRecordAt(bytes);
}

// The report reads every record of the scratch file, once or once per section: each is
// decoded where the file's read-ahead holds it, not copied out first.
void ReadCombinationRecord(RecordFile& file, CombinationRecord& record, SourcePlace where) {
  // Every field is copied, so the record keeps no pointer into the read-ahead.
  record = DecodeRecordAt(ReadRecordInPlace(file, where));
}
