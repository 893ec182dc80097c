#include "testing/crowding_records.h"

#include "report/duplicates.h"

namespace {

constexpr int SlotBits = 32;  // a key's first slot is its hash from bit 32 up
constexpr std::uint64_t Deviation = 0x0504030201'7F;
constexpr std::uint64_t Low = 0x81;          // a part of 1.0
constexpr std::uint64_t Placeholder = 0x82;  // above Low, below every varied part

// Exponent bytes of spread values, from 2^-17 to 2^6, so that a page can show them.
constexpr std::uint8_t LowestExponent = 0x70;
constexpr unsigned ExponentSpread = 0x18;
// Decades as the search writes them, -7 to 5.
constexpr int LowestDecade = -7;
constexpr unsigned Decades = 13;

Real6 ValueOfKey(std::uint64_t key) {
  Real6 value{};
  for (std::uint8_t& byte : value.Bytes) {
    byte = static_cast<std::uint8_t>(key);
    key >>= 8;
  }
  return value;
}

// True when the key's first slot lies in the lowest sixteenth of `slots`.
bool Crowds(std::uint64_t deviation, const std::uint64_t (&parts)[3], std::size_t slots) {
  const std::uint64_t slot = (IndexHash(deviation, parts) >> SlotBits) & (slots - 1);
  return slot < slots / 16;
}

}  // namespace

std::vector<CombinationRecord> CrowdingRecords(std::size_t count, std::uint16_t topology) {
  const std::size_t slots = IndexSlots(count);
  const bool pairs = topology <= 1;
  std::vector<CombinationRecord> records;
  // Varied parts have an exponent byte of 0x90 and any other bytes from 1 up, so that
  // they are never zero and always the largest of their triple.
  for (std::uint64_t counter = 1; records.size() < count; ++counter) {
    const std::uint64_t varied = counter << 8 | 0x90;
    const std::uint64_t key[3] = {Low, pairs ? varied : Placeholder, pairs ? 0 : varied};
    if (!Crowds(Deviation, key, slots)) continue;
    CombinationRecord record{};
    record.Topology = topology;
    record.X1 = ValueOfKey(Low);
    record.X2 = ValueOfKey(pairs ? varied : Placeholder);
    record.X3 = ValueOfKey(pairs ? Placeholder : varied);
    record.Deviation = ValueOfKey(Deviation);
    records.push_back(record);
  }
  return records;
}

std::vector<CombinationRecord> SpreadRecords(std::size_t count, std::mt19937& random) {
  std::vector<CombinationRecord> records(count);
  for (CombinationRecord& record : records) {
    unsigned char bytes[CombinationRecordSize];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    record = DecodeCombinationRecord(bytes);
    record.Topology = static_cast<std::uint16_t>(random() % TopologyCount);
    for (Real6* value : {&record.X1, &record.X2, &record.X3, &record.Deviation})
      value->Bytes[0] = static_cast<std::uint8_t>(LowestExponent + random() % ExponentSpread);
    for (std::int16_t* decade : {&record.Decade1, &record.Decade2, &record.Decade3})
      *decade = static_cast<std::int16_t>(LowestDecade + static_cast<int>(random() % Decades));
  }
  return records;
}
