// The vocabulary of the report's tests: a folder in memory with both working files
// bound, records built from part values with their deviation worked out as the
// search works it out, and the pieces of the page's table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entry/value_entry.h"
#include "numbers/number_text.h"
#include "platform/console.h"
#include "platform/files.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "testing/memory_files.h"
#include "testing/scripted_console.h"
#include "testing/test_support.h"
#include "testing/working_files.h"

// --- The page's table ----------------------------------------------------------------

// The separators between cells, as the page carries them, and the two row starts.
inline const std::string S0 = "</td><td>&nbsp;</td><td>";
inline const std::string S1 = "</td><td>   +  </td><td>";
inline const std::string S2 = "</td><td>  &#124;&#124;  </td><td>";
inline const std::string S3 = "</td><td> ) +  </td><td>";
inline const std::string S4 = "</td><td> ) &#124;&#124 </td><td>";  // no ";" at the end
inline const std::string S5 = "</td><td>   (  </td><td>";
inline const std::string PlainRow = "</td></tr><tr align=\"center\"><td>";
inline const std::string RedRow = "</td></tr><tr bgcolor=\"red\" align=\"center\"><td>";

// A part of a combination: its value as typed in a test (12.0_x, 2.2_x) and its decade.
struct Part {
  Extended Value;
  std::int16_t Decade;
};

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

// A record as the search writes it for `entry`: two-part topologies carry the
// placeholder 1.0 * 10^LowestDecade at HighestDecade as their third part.
inline CombinationRecord RecordFor(const Entry& entry, int topology, Part first, Part second,
                                   Part third = {}) {
  if (topology <= 1) third = {PowerOfTen(entry.LowestDecade), entry.HighestDecade};
  const Extended total = LoadReal6(StoreReal6(
      CombinationTotal(topology, LoadReal6(StoreReal6(first.Value)),
                       LoadReal6(StoreReal6(second.Value)), LoadReal6(StoreReal6(third.Value)))));
  const Extended entered = LoadReal6(entry.EnteredValue);
  return Row(topology, first, second, third, ((entered - total) * 100.0_x) / entered);
}

// Each test runs in a folder in memory of its own holding "primar" and "hodnoty.html",
// for one worked entry at a time.
class ReportTest : public testing::Test {
 protected:
  void SetUp() override {
    BindWorkingFiles();
    SetUpScriptedConsole();
  }
  void TearDown() override {
    if (TestScratchFile.Descriptor >= 0) CloseRecordFile(TestScratchFile);
    if (TestReportFile.Descriptor >= 0) CloseTextFile(TestReportFile);
  }
  // The entry the records and the page are for: "94" (ohms) unless a test enters
  // another.
  void Enter(const char* typed) { Entered = EntryOf(typed); }
  CombinationRecord RecordOf(int topology, Part first, Part second, Part third = {}) const {
    return RecordFor(Entered, topology, first, second, third);
  }

  MemoryFiles Files;
  Entry Entered = EntryOf("94");
};

inline bool SameRecord(const CombinationRecord& a, const CombinationRecord& b) {
  unsigned char first[CombinationRecordSize];
  unsigned char second[CombinationRecordSize];
  EncodeCombinationRecord(a, first);
  EncodeCombinationRecord(b, second);
  return std::equal(first, first + CombinationRecordSize, second);
}
