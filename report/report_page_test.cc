#include "report/report_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "report/duplicates.h"
#include "testing/crowding_records.h"
#include "testing/reference_sections.h"
#include "testing/report_test_fixture.h"
#include "testing/scripted_console.h"

namespace {

// Pieces of the page as written, to keep the expected pages below readable; the
// separators and row starts come with the test support.
const std::string Dashes = "&mdash;&mdash;&mdash;";
const std::string Rule = "</td></tr><tr><td colspan=\"9\"><hr>\r\n";
const std::string Line1 = "<html><head><title>Hodnoty</title></head><body>\r\n";

std::string NoneFound(int topology) {
  return "</td></tr><tr><td colspan=\"9\"> pro toto zapojeni (" + std::to_string(topology) +
         ") neni zadna odpovidajici kombinace\r\n";
}

// The background colour the tests give the page.
constexpr std::string_view TestColour = "C9DAEB";

// The notes with the record count, and the advice, link and table head on TestColour.
std::string Notes(int count) {
  return "<p>Program vygeneroval celkem " + std::to_string(count) +
         " kombinaci, z niz vyradil shodne (napr. 12+82 a 82+12), roztridil je podle zapojeni "
         "(zapojeni jsou znazornena nize nebo v souboru zapojeni.png), vypsal do tabulky a "
         "cervene vybarvil ty kombinace, jejiz hodnota je totozna se zadanou.Jednotky v tabulce "
         "jsou standartne pouzity ohmy nebo mikroFarrady.</p>\r\n"
         "<p>Pokud nevyhovuji vysledky, zkuste zmenit zadani zvysenim (dopsanim nevyznamnych nul) "
         "nebo  snizenim (zaokrouhlenim) poctu cislic. Pokud je kombinaci moc, pouzijte Ctrl+F "
         "pro nalezeni nejnizsi odchylky. Hlaska, ze pro dane zapojeni nenalezena zadna "
         "kombinace neni zpusobena chybou programu. Pokud dane zapojeni vyzadujete, poupravte "
         "zadani.</p>Kdyby jste meli nejake dalsi problemy s programem, <a "
         "href=\"mailto:autor@example.com\"> kontaktujte autora</a>!<table><tr><td "
         "bgcolor=\"" +
         std::string(TestColour) +
         "\"><table><tr><th>zapojeni</th><th></th><th>X<sub>1</sub></th>"
         "<th></th><th>X<sub>2</sub></th><th></th><th>X<sub>3</sub></th><th></th>"
         "<th>odchylka</th></tr><tr><td>" +
         PlainRow + "\r\n";
}

const std::string Tail =
    "</tr></table></td><td><i>Zde jsou vyobrazeny jednotliva zapojeni:</i>\r\n"
    "<br><img src=\"zapojeni.bmp\" alt=\"obrazek_nenalezen\">"
    "</td></tr></table></body></html>";

class ReportPageTest : public ReportTest {
 protected:
  // The console as the search leaves it: its last progress figure on row 8 and the
  // cursor at the start of that row.
  std::string PageFor(const std::vector<CombinationRecord>& records) {
    WriteScratchFile(records);
    MoveCursor(1, 8);
    WriteText("92 %");
    MoveCursor(1, 8);
    WrittenTexts.clear();
    WriteReport(Entered, TestColour, TestScratchFile, TestReportFile);
    return Files.Bytes(TestReportFileName);
  }
};

// The entry 94 (ohms).  The records are a choice from what the search accepts for it,
// in the search's loop order (slot-1 index, its decade, slot-2 index, its decade,
// topology, slot 3); every total is worked out exactly:
//   1  0: 12 + 82 = 94                       red, shown
//   2  3: (120 || 180) + 22 = 72 + 22 = 94   red, shown
//   3  4: (120 + 3.9) || 390 = 94.02810      -0.02980959 %, shown
//   4  3: (120 || 390) + 2.2 = 93.96471      0.03754693 %, shown
//   5  2: 22 + 33 + 39 = 94                  red, shown
//   6  4: (3.9 + 120) || 390                 the bits of 3: dropped
//   7  2: 39 + 22 + 33                       the values of 5, also exact: dropped
//   8  3: (390 || 120) + 2.2                 the bits of 4: dropped
//   9  0: 47 + 47                            red, shown: one record, no other order
//  10  0: 82 + 12                            dropped behind 1
// Topologies 1 and 5 have no record and get the none-found line.
TEST_F(ReportPageTest, ResistorPage) {
  const std::string page = PageFor({
      RecordOf(0, {12, 1}, {82, 1}),
      RecordOf(3, {120, 2}, {180, 2}, {22, 1}),
      RecordOf(4, {120, 2}, {3.9_x, 0}, {390, 2}),
      RecordOf(3, {120, 2}, {390, 2}, {2.2_x, 0}),
      RecordOf(2, {22, 1}, {33, 1}, {39, 1}),
      RecordOf(4, {3.9_x, 0}, {120, 2}, {390, 2}),
      RecordOf(2, {39, 1}, {22, 1}, {33, 1}),
      RecordOf(3, {390, 2}, {120, 2}, {2.2_x, 0}),
      RecordOf(0, {47, 1}, {47, 1}),
      RecordOf(0, {82, 1}, {12, 1}),
  });
  // One page line to a source line.
  // clang-format off
  const std::string expected =
      Line1 +
      "<h3>Generovany kombinace REZISTORU 94.0 Ohmu,</h3> nalezici intervalu tohoto "
      "tolerancniho pole:<br> \r\n"
      // 94 * (1 + 0.001 / sqrt 2) = 94.06647, and 1/2 with 2 + 2 decimals.
      "<table><tr><td> + 0.5000 %" + S0 + Dashes + S0 + "94.066 Ohmu\r\n" +
      PlainRow + "   0 %" + S0 + Dashes + S0 + "94.000 Ohmu\r\n" +
      PlainRow + " - 0.5000 %" + S0 + Dashes + S0 + "93.934 Ohmu</td></tr></table>\r\n" +
      Notes(10) +
      Rule +
      RedRow + "(0)" + S0 + "   12" + S1 + "   82" + S0 + S0 + "0.00000000%\r\n" +
      RedRow + "(0)" + S0 + "   47" + S1 + "   47" + S0 + S0 + "0.00000000%\r\n" +
      Rule + NoneFound(1) +
      Rule +
      RedRow + "(2)" + S0 + "   22" + S1 + "   33" + S1 + "   39" + S0 + "0.00000000%\r\n" +
      Rule +
      RedRow + "(3)" + S5 + "  120" + S2 + "  180" + S3 + "   22" + S0 + "0.00000000%\r\n" +
      PlainRow + "(3)" + S5 + "  120" + S2 + "  390" + S3 + "  2.2" + S0 + "0.03754693%\r\n" +
      Rule +
      PlainRow + "(4)" + S5 + "  120" + S1 + "  3.9" + S4 + "  390" + S0 + "-0.02980959%\r\n" +
      Rule + NoneFound(5) +
      Tail;
  // clang-format on
  EXPECT_EQ(page, expected);
}

// The entry "94.0u": a capacitor of 94 microfarads, four characters, so the tolerance
// figure 1/4 with six decimals, a zero field of six, the band 94 * (1 -/+ 0.0005) and
// the values with one and three decimals.  The search's formulas are the same for
// capacitors, so the totals are those of the resistor page; each topology is drawn as
// the connection its formula gives for capacitors (0 parallel, 2 all parallel, 3
// series pair parallel to X3, 4 parallel pair in series with X3).
//   1  0: 12 + 82          red, shown, drawn 12 || 82
//   2  4: (120 + 3.9) || 390 as a formula   -0.02980959 %
//   3  3: (120 || 390) + 2.2 as a formula   0.03754693 %
//   4  2: 22 + 33 + 39     red, drawn 22 || 33 || 39
//   5  0: 82 + 12          dropped behind 1
TEST_F(ReportPageTest, CapacitorPage) {
  Enter("94.0u");
  const std::string page = PageFor({
      RecordOf(0, {12, 1}, {82, 1}),
      RecordOf(4, {120, 2}, {3.9_x, 0}, {390, 2}),
      RecordOf(3, {120, 2}, {390, 2}, {2.2_x, 0}),
      RecordOf(2, {22, 1}, {33, 1}, {39, 1}),
      RecordOf(0, {82, 1}, {12, 1}),
  });
  // One page line to a source line.
  // clang-format off
  const std::string expected =
      Line1 +
      "<h3>Generovany kombinace KONDENZATORU 94.00 mikroFarradu,</h3> nalezici intervalu "
      "tohoto tolerancniho pole:<br>\r\n"
      "<table><tr><td> + 0.250000 %" + S0 + Dashes + S0 + "94.0470 mikroFarradu\r\n" +
      PlainRow + "     0 %" + S0 + Dashes + S0 + "94.0000 mikroFarradu\r\n" +
      PlainRow + " - 0.250000 %" + S0 + Dashes + S0 +
      "93.9530 mikroFarradu</td></tr></table>\r\n" +
      Notes(5) +
      Rule +
      RedRow + "(0)" + S0 + "   12" + S2 + "   82" + S0 + S0 + "0.00000000%\r\n" +
      Rule + NoneFound(1) +
      Rule +
      RedRow + "(2)" + S0 + "   22" + S2 + "   33" + S2 + "   39" + S0 + "0.00000000%\r\n" +
      Rule +
      PlainRow + "(3)" + S5 + "  120" + S1 + "  390" + S4 + "  2.2" + S0 + "0.03754693%\r\n" +
      Rule +
      PlainRow + "(4)" + S5 + "  120" + S2 + "  3.9" + S3 + "  390" + S0 + "-0.02980959%\r\n" +
      Rule + NoneFound(5) +
      Tail;
  // clang-format on
  EXPECT_EQ(page, expected);
}

// "12 kOhm" with nothing found: the page stops after the table head, inside the open
// first row, and its last line keeps its line end.
TEST_F(ReportPageTest, EmptyResultPage) {
  Enter("12 kOhm");
  const std::string page = PageFor({});
  // One page line to a source line.
  // clang-format off
  const std::string expected =
      Line1 +
      "<h3>Generovany kombinace REZISTORU 12000.0 Ohmu,</h3> nalezici intervalu tohoto "
      "tolerancniho pole:<br> \r\n"
      "<table><tr><td> + 0.5000 %" + S0 + Dashes + S0 + "12008.485 Ohmu\r\n" +
      PlainRow + "   0 %" + S0 + Dashes + S0 + "12000.000 Ohmu\r\n" +
      PlainRow + " - 0.5000 %" + S0 + Dashes + S0 + "11991.515 Ohmu</td></tr></table>\r\n" +
      Notes(0);
  // clang-format on
  EXPECT_EQ(page, expected);
}

// Topology 1's only record repeats the topology 0 record before it (crafted: the same
// values and the same deviation bits), so its section has the rule alone, with no row
// and no none-found line; topologies 2 to 5 have no record and get that line.
TEST_F(ReportPageTest, SectionsWithoutARecordAndWithEveryRecordDropped) {
  const CombinationRecord pair = RecordOf(0, {12, 1}, {82, 1});
  CombinationRecord repeat = RecordOf(1, {82, 1}, {12, 1});
  repeat.Deviation = pair.Deviation;
  const std::string page = PageFor({pair, repeat});
  // One page line to a source line.
  // clang-format off
  const std::string expected =
      Line1 +
      "<h3>Generovany kombinace REZISTORU 94.0 Ohmu,</h3> nalezici intervalu tohoto "
      "tolerancniho pole:<br> \r\n"
      "<table><tr><td> + 0.5000 %" + S0 + Dashes + S0 + "94.066 Ohmu\r\n" +
      PlainRow + "   0 %" + S0 + Dashes + S0 + "94.000 Ohmu\r\n" +
      PlainRow + " - 0.5000 %" + S0 + Dashes + S0 + "93.934 Ohmu</td></tr></table>\r\n" +
      Notes(2) +
      Rule +
      RedRow + "(0)" + S0 + "   12" + S1 + "   82" + S0 + S0 + "0.00000000%\r\n" +
      Rule +
      Rule + NoneFound(2) +
      Rule + NoneFound(3) +
      Rule + NoneFound(4) +
      Rule + NoneFound(5) +
      Tail;
  // clang-format on
  EXPECT_EQ(page, expected);
}

// The topology of the page's last section, as its first row or its none-found line
// names it: the figure in the first parenthesis after the last rule; -1 for none.
int LastSectionTopology(const std::string& page) {
  const std::size_t rule = page.rfind(Rule);
  if (rule == std::string::npos) return -1;
  const std::size_t open = page.find('(', rule + Rule.size());
  if (open == std::string::npos) return -1;
  return std::atoi(page.c_str() + open + 1);
}

std::string Padded(const std::string& utf8Text, int characters) {
  return utf8Text + std::string(static_cast<std::size_t>(80 - characters), ' ');
}

TEST_F(ReportPageTest, ConsoleAfterAStageWithResults) {
  const std::string page = PageFor({RecordOf(0, {12, 1}, {82, 1})});
  // The closing message and its 20 blanks cover the opening one (46 characters).
  EXPECT_EQ(ScreenRowText(8), Padded("Hodnoty uspořádány a přefiltrovány", 34));
  EXPECT_EQ(ScreenRowText(9), Padded("100 %", 5));
  EXPECT_EQ(Screen.Cells[7][0].Colour, LightCyan);
  EXPECT_EQ(Screen.Cells[8][0].Colour, LightRed);
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 9);
  EXPECT_EQ(Screen.TextColour, LightCyan);
  const std::vector<std::string> texts = {Cp852("Probíhá filtrace a třídění nalezených výsledků"),
                                          " 0",
                                          " %",
                                          "20",
                                          " %",
                                          "40",
                                          " %",
                                          "60",
                                          " %",
                                          "80",
                                          " %",
                                          "100",
                                          " %",
                                          Cp852("Hodnoty uspořádány a přefiltrovány")};
  EXPECT_EQ(WrittenTexts, texts);
  EXPECT_EQ(TonesHeard(), "800 Hz, 100 ms, off");
  EXPECT_EQ(TestScratchFile.Descriptor, -1);
  EXPECT_EQ(TestReportFile.Descriptor, -1);
  EXPECT_EQ(LastSectionTopology(page), 5);
}

TEST_F(ReportPageTest, ConsoleAfterAnEmptyResult) {
  Enter("12 kOhm");
  PageFor({});
  EXPECT_EQ(ScreenRowText(8), Padded("Probíhá filtrace a třídění nalezených výsledků", 46));
  EXPECT_EQ(ScreenRowText(9), Padded("Nenalezena žadná kombinace, změnte zadání", 41));
  EXPECT_EQ(Screen.Cells[7][0].Colour, LightCyan);
  EXPECT_EQ(Screen.Cells[8][0].Colour, LightRed);
  EXPECT_EQ(Screen.CursorColumn, 1);
  EXPECT_EQ(Screen.CursorRow, 10);
  EXPECT_EQ(Screen.TextColour, LightRed);
  EXPECT_EQ(TonesHeard(), "");
  EXPECT_EQ(TestScratchFile.Descriptor, -1);
  EXPECT_EQ(TestReportFile.Descriptor, -1);
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;  // lower case or anything else
}

TEST(BackgroundColourTest, IsPaleUpperCaseHexWithoutNumberSign) {
  for (int draw = 0; draw < 30; ++draw) {
    const std::string colour = ChooseBackgroundColour();
    ASSERT_EQ(colour.size(), 6u);
    for (int component = 0; component < 3; ++component) {
      const int high = HexValue(colour[2 * component]);
      const int low = HexValue(colour[2 * component + 1]);
      ASSERT_GE(high, 0) << colour;
      ASSERT_GE(low, 0) << colour;
      const int value = high * 16 + low;
      EXPECT_GE(value, 200) << colour;
      EXPECT_LE(value, 255) << colour;
    }
  }
}

// A second stage on another file leaves only its own page.
TEST_F(ReportPageTest, EachStageWritesThePageAnew) {
  PageFor({RecordOf(0, {12, 1}, {82, 1}), RecordOf(0, {47, 1}, {47, 1})});
  Enter("12 kOhm");
  const std::string page = PageFor({});
  EXPECT_EQ(page.find("(0)"), std::string::npos);
  EXPECT_NE(page.find("celkem 0 kombinaci"), std::string::npos);
}

// More records than a 16-bit position can count: pairs of permutations 20,000 apart,
// each second one a repeat found only by looking behind record 32,767.
TEST_F(ReportPageTest, CompletesThePageBeyond32767Records) {
  constexpr int Pairs = 20000;
  std::vector<CombinationRecord> records(2 * Pairs);
  for (int i = 0; i < Pairs; ++i) {
    CombinationRecord& first = records[static_cast<std::size_t>(i)];
    first.Topology = 0;
    first.X1 = StoreReal6(i + 1);
    first.X2 = StoreReal6(100000 + i);
    first.X3 = StoreReal6(1.0_x);
    first.Deviation = StoreReal6(-0.000001_x * i);
    CombinationRecord& second = records[static_cast<std::size_t>(Pairs + i)];
    second = first;
    second.X1 = first.X2;
    second.X2 = first.X1;
  }
  const std::string page = PageFor(records);
  std::size_t rows = 0;
  for (std::size_t at = page.find("(0)"); at != std::string::npos; at = page.find("(0)", at + 1))
    ++rows;
  EXPECT_EQ(rows, static_cast<std::size_t>(Pairs));
  EXPECT_NE(page.find("celkem 40000 kombinaci"), std::string::npos);
  EXPECT_TRUE(page.ends_with(Tail));
}

// A page that cannot be created stops the stage with the system's code: a folder named
// "hodnoty.html" denies access.
TEST_F(ReportPageTest, AnUncreatablePageIsRunTimeErrorFive) {
  WriteScratchFile({RecordOf(0, {12, 1}, {82, 1})});
  Files.Put(TestReportFileName, "", MemoryKind::Folder);
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        WriteReport(Entered, TestColour, TestScratchFile, TestReportFile);
      },
      testing::ExitedWithCode(5), "Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

// --- The records read once, against the file read for every section ------------------

// The pages of one scratch file with its records kept or read again by every section,
// and the plain form's: the head, the sections of testing/reference_sections.h, the tail.
class ReportAgreementTest : public ReportPageTest {
 protected:
  // The page with at most `mostKept` records kept, and how many reads of the scratch
  // file it took.
  std::string PageKeeping(std::size_t mostKept, int& reads) {
    reads = 0;
    Files.BeforeEachCall = [&reads](const std::string& call) {
      reads += call.starts_with("read " + std::string(TestScratchFileName));
    };
    SetUpScriptedConsole();
    WriteReport(Entered, TestColour, TestScratchFile, TestReportFile, mostKept);
    Files.BeforeEachCall = nullptr;
    return Files.Bytes(TestReportFileName);
  }

  // The scratch file as it stands, with `count` records, on every way of reading it.
  void ExpectAgreement(std::size_t count, const std::string& name) {
    const std::string expected = PageHead(Entered, static_cast<std::int32_t>(count), TestColour) +
                                 ReferenceSectionsText(Entered.ComponentKind, TestScratchFile) +
                                 ReferencePageTail();
    int readsKept = 0;
    int readsAgain = 0;
    int readsOneShort = 0;
    EXPECT_EQ(PageKeeping(MostKeptRecords, readsKept), expected) << name;
    EXPECT_EQ(PageKeeping(count, readsKept), expected) << name << ", every record kept";
    EXPECT_EQ(PageKeeping(count - 1, readsOneShort), expected) << name << ", one too many";
    EXPECT_EQ(PageKeeping(0, readsAgain), expected) << name << ", none kept";
    // Kept, the file is read once; one record too many to keep, seven times: by the
    // index and by every section.
    EXPECT_EQ(readsOneShort, readsAgain) << name;
    EXPECT_EQ(readsAgain, 7 * readsKept) << name;
  }
};

// Any bytes in the values and deviations, the search's decades, and a third of the
// records repeating one before them (its parts in another order, its deviation's bits),
// so that rows and repeats meet in every section.
TEST_F(ReportAgreementTest, OnRandomFilesWithRepeats) {
  std::mt19937 random(20270104);
  for (int file = 0; file < 12; ++file) {
    std::vector<CombinationRecord> records = SpreadRecords(1 + random() % 300, random);
    for (std::size_t at = 1; at < records.size(); ++at) {
      if (random() % 3 != 0) continue;
      CombinationRecord repeat = records[random() % at];
      std::swap(repeat.X1, repeat.X2);
      if (repeat.Topology > 1 && random() % 2 == 0) std::swap(repeat.X2, repeat.X3);
      if (random() % 4 == 0) repeat.Topology = static_cast<std::uint16_t>(random() % 6);
      records[at] = repeat;
    }
    WriteScratchFile(records);
    ExpectAgreement(records.size(), "random file " + std::to_string(file));
  }
}

TEST_F(ReportAgreementTest, OnFilesThatCrowdTheIndex) {
  for (const std::uint16_t topology : {std::uint16_t{0}, std::uint16_t{3}}) {
    const std::vector<CombinationRecord> records = CrowdingRecords(600, topology);
    WriteScratchFile(records);
    ExpectAgreement(records.size(), "crowding topology " + std::to_string(topology));
  }
}

TEST_F(ReportAgreementTest, OnTheSearchesOwnFiles) {
  for (const char* typed : {"94", "12 kOhm", "0.55", "1.0100n", "0.15 J", "0.10000u"}) {
    const std::optional<Entry> entry = AcceptInputLine(typed);
    ASSERT_TRUE(entry) << typed;
    Entered = *entry;
    GenerateCombinations(Entered, TestScratchFile);
    OpenRecordFile(TestScratchFile);
    const auto count = static_cast<std::size_t>(RecordCount(TestScratchFile));
    CloseRecordFile(TestScratchFile);
    ASSERT_GT(count, 1u) << typed;
    ExpectAgreement(count, typed);
  }
}

#if !defined(_WIN32) && !defined(__wasi__)  // the stopped stage runs in a child of its own
// --- A full disk ----------------------------------------------------------------------

const MemoryFiles* StoppedFolder = nullptr;

// What a stage stopped by a full disk leaves to be seen, told just before the run-time
// error report: the page's bytes, the screen and the tones.
void TellWhatIsLeft() {
  std::printf("page: %s\n", StoppedFolder->Bytes(TestReportFileName).c_str());
  for (int row = 1; row <= ScreenRows; ++row) std::printf("%s\n", ScreenRowText(row).c_str());
  std::printf("tones: %s\n", TonesHeard().c_str());
  std::fflush(stdout);
}

class ReportFullDiskTest : public ReportAgreementTest {
 protected:
  // The stage in a child process on a disk that is full after `limit` bytes in all;
  // what it told is by TellWhatIsLeft, then the report line with its place.
  ChildOutcome StageOnAFullDisk(std::size_t limit, std::size_t mostKept) {
    return RunInAChild([&] {
      StoppedFolder = &Files;
      Files.LimitDisk(limit);
      SetBeforeRunTimeErrorReport(TellWhatIsLeft);
      SetUpScriptedConsole();
      WriteReport(Entered, TestColour, TestScratchFile, TestReportFile, mostKept);
    });
  }
};

// With the records kept, the page is written in the same pieces as when every section
// reads the file: a disk that fills stops the stage at the same write, with the same
// bytes in the page, the same screen and the same place in the report line.  The disk
// fills at points spread over the page and around the ends of its 16 KiB pieces.
TEST_F(ReportFullDiskTest, StopsWhereTheSectionsReadingTheFileStop) {
  const std::optional<Entry> entry = AcceptInputLine("0.10000u");
  ASSERT_TRUE(entry);
  Entered = *entry;
  GenerateCombinations(Entered, TestScratchFile);
  const std::size_t scratch = Files.Bytes(TestScratchFileName).size();
  int reads = 0;
  const std::size_t page = PageKeeping(MostKeptRecords, reads).size();
  ASSERT_GT(page, 3u * 16384) << "a page of several pieces";
  std::vector<std::size_t> limits;
  for (std::size_t part = 0; part < 12; ++part) limits.push_back(scratch + page * part / 12);
  for (std::size_t end = 16384; end < page; end += 16384)
    for (std::size_t offset : {end - 1, end, end + 1}) limits.push_back(scratch + offset);
  int stopped = 0;
  for (std::size_t limit : limits) {
    const ChildOutcome kept = StageOnAFullDisk(limit, MostKeptRecords);
    const ChildOutcome again = StageOnAFullDisk(limit, 0);
    EXPECT_EQ(kept.ExitCode, again.ExitCode) << limit;
    EXPECT_EQ(kept.Told, again.Told) << limit;
    stopped += kept.ExitCode == DiskWriteError &&
               kept.Told.find("Runtime error 101 at ") != std::string::npos;
  }
  EXPECT_EQ(stopped, static_cast<int>(limits.size()));
}
#endif

}  // namespace
