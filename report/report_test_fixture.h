// The vocabulary of the report's tests: a fresh working directory with both working
// files bound, the value entry's globals for an entry, records built from part values
// with their deviation worked out as the search works it out, and the page read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/value_entry.h"
#include "numbers/number_text.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "shell/console.h"
#include "shell/files.h"
#include "shell/test_support.h"

// A part of a combination: its value as typed in a test (12.0L, 2.2L) and its decade.
struct Part {
  Extended Value;
  std::int16_t Decade;
};

// Each test runs in a directory of its own holding "primar" and "hodnoty.html".
class ReportTest : public testing::Test {
 protected:
  void SetUp() override {
    BindRecordFile(ScratchFile, "primar", ScratchRecordSize);
    BindTextFile(ReportFile, "hodnoty.html");
    SetUpScriptedConsole();
  }
  void TearDown() override {
    if (ScratchFile.Descriptor >= 0) CloseRecordFile(ScratchFile);
    if (ReportFile.Descriptor >= 0) CloseTextFile(ReportFile);
  }
  WorkingDirectory Directory{"/tmp/kombinace-report-XXXXXX"};
};

// The globals the value entry leaves for one entry; the band is worked out by its
// formula, EnteredValue * (1 -/+ 0.001 / sqrt(DigitCount)), from the stored value.
inline void SetEntry(std::uint8_t kind, Extended value, std::int16_t digitCount,
                     std::int16_t decimals, std::int16_t lowestDecade, std::int16_t highestDecade) {
  ComponentKind = kind;
  EnteredValue = StoreReal6(value);
  const Extended halfWidth = 0.001L / SquareRoot(digitCount);
  LowerBound = StoreReal6(LoadReal6(EnteredValue) * (1.0L - halfWidth));
  UpperBound = StoreReal6(LoadReal6(EnteredValue) * (halfWidth + 1.0L));
  DigitCount = digitCount;
  ValueExponent = decimals;
  LowestDecade = lowestDecade;
  HighestDecade = highestDecade;
}

// A record with the given parts and deviation, whatever its total.
inline CombinationRecord Row(int topology, Part a, Part b, Part c, Extended deviation) {
  CombinationRecord record{};
  record.Topology = static_cast<std::uint16_t>(topology);
  record.X1 = StoreReal6(a.Value);
  record.X2 = StoreReal6(b.Value);
  record.X3 = StoreReal6(c.Value);
  record.Decade1 = a.Decade;
  record.Decade2 = b.Decade;
  record.Decade3 = c.Decade;
  record.Deviation = StoreReal6(deviation);
  return record;
}

// A record as the search writes it for the current entry: two-part schemes carry the
// placeholder 1.0 * 10^LowestDecade at HighestDecade as their third part.
inline CombinationRecord RecordOf(int topology, Part first, Part second, Part third = {}) {
  if (topology <= 1) third = {PowerOfTen(LowestDecade), HighestDecade};
  const Extended total = LoadReal6(StoreReal6(CombinationTotal(
      topology, LoadReal6(StoreReal6(first.Value)), LoadReal6(StoreReal6(second.Value)),
      LoadReal6(StoreReal6(third.Value)))));
  const Extended entered = LoadReal6(EnteredValue);
  return Row(topology, first, second, third, ((entered - total) * 100.0L) / entered);
}

inline void WriteScratchFile(const std::vector<CombinationRecord>& records) {
  CreateRecordFile(ScratchFile);
  for (const CombinationRecord& record : records) {
    CurrentRecord = record;
    WriteCurrentRecord();
  }
  CloseRecordFile(ScratchFile);
}

inline bool SameRecord(const CombinationRecord& a, const CombinationRecord& b) {
  unsigned char first[CombinationRecordSize];
  unsigned char second[CombinationRecordSize];
  EncodeCombinationRecord(a, first);
  EncodeCombinationRecord(b, second);
  return std::equal(first, first + CombinationRecordSize, second);
}
