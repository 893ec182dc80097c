#include "report/report_page.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "entry/value_entry.h"
#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/duplicates.h"
#include "report/result_rows.h"
#include "search/combination_record.h"

namespace {

constexpr int MessageRow = 8;
constexpr int ProgressRow = 9;
constexpr int ClosingToneHertz = 800;
constexpr int ClosingToneMilliseconds = 100;
// The closing message is 34 characters; these blanks cover the rest of the 46 of the
// opening one.
constexpr int ClosingMessageBlanks = 20;
// Each colour component is this plus a uniform draw from 0 to ColourSpread: pale.
constexpr int LowestColourComponent = 200;
constexpr int ColourSpread = 55;

constexpr std::string_view MdashRun = "&mdash;&mdash;&mdash;";

// What lives for one report stage: the record in hand, whether the section has had a
// record of its topology yet, the section's topology, the duplicate test's state and
// the file's records as the index read them (none when the file is too long to keep).
struct ReportState {
  CombinationRecord CurrentRecord{};
  // True from the start and after each section rule until a record of the section's
  // topology is read, kept or not.
  bool NoRowsYet = true;
  std::uint8_t TopologyIndex = 0;
  DuplicateTestState Duplicates;
  std::size_t MostKept = MostKeptRecords;
  std::vector<CombinationRecord> KeptRecords;
  // The indexes of the kept records, those of topology 0 first, then 1 and so on, each
  // topology's in file order, and where each topology's run starts (a topology of 6 or
  // more, which no section takes, is in none): so that a section looks only at its own.
  std::vector<std::int32_t> KeptByTopology;
  std::size_t TopologyRunStarts[TopologyCount + 1] = {};
};

// What one report stage works with.
struct ReportPass {
  const Entry& Entered;
  RecordFile& Scratch;
  TextFile& Page;
  ReportState& State;
};

void Put(ReportPass& pass, std::string_view text) { WriteFileText(pass.Page, text); }
void EndLine(ReportPass& pass) { WriteFileLineEnd(pass.Page); }

std::string_view UnitWord(const Entry& entry) {
  return entry.ComponentKind == ComponentKind::Resistor ? " Ohmu" : " mikroFarradu";
}

std::string FormatStored(Real6 value, int decimals) {
  return FormatReal(LoadReal6(value), 1, decimals);
}

std::string FormatTolerance(const Entry& entry) {
  return FormatReal(1.0_x / entry.DigitCount, 1, AddInt16(entry.DigitCount, 2));
}

std::string HeadingText(const Entry& entry) {
  const std::string value = FormatStored(entry.EnteredValue, AddInt16(entry.ReportDecimals, 1));
  std::string text = "<html><head><title>Hodnoty</title></head><body>\r\n";
  if (entry.ComponentKind == ComponentKind::Resistor)
    text += "<h3>Generovany kombinace REZISTORU " + value +
            " Ohmu,</h3> nalezici intervalu tohoto tolerancniho pole:<br> \r\n";
  else
    text += "<h3>Generovany kombinace KONDENZATORU " + value +
            " mikroFarradu,</h3> nalezici intervalu tohoto tolerancniho pole:<br>\r\n";
  return text;
}

// The end of one band row: the dashes between two blank gaps, then the value.
std::string BandValueText(const Entry& entry, Real6 value) {
  std::string text = " %";
  text += CellSeparator(BlankSeparator);
  text += MdashRun;
  text += CellSeparator(BlankSeparator);
  text += FormatStored(value, AddInt16(entry.ReportDecimals, 3));
  text += UnitWord(entry);
  return text;
}

// Before the first section no row can be red, so the band table's rows start plain.
std::string BandTableText(const Entry& entry) {
  const std::string tolerance = FormatTolerance(entry);
  std::string text = "<table><tr><td> + " + tolerance + BandValueText(entry, entry.UpperBound);
  text += "\r\n";
  text += PlainRowStart;
  text += FormatInteger(0, AddInt16(entry.DigitCount, 2)) +
          BandValueText(entry, entry.EnteredValue) + "\r\n";
  text += PlainRowStart;
  text += " - " + tolerance + BandValueText(entry, entry.LowerBound) + "</td></tr></table>\r\n";
  return text;
}

std::string NotesText(std::int32_t recordCount) {
  return "<p>Program vygeneroval celkem " + FormatInteger(recordCount, 0) +
         " kombinaci, z niz vyradil shodne (napr. 12+82 a 82+12),"
         " roztridil je podle zapojeni (zapojeni jsou znazornena nize nebo v souboru "
         "zapojeni.png),"
         " vypsal do tabulky a cervene vybarvil ty kombinace, jejiz hodnota je totozna se "
         "zadanou."
         "Jednotky v tabulce jsou standartne pouzity ohmy nebo mikroFarrady.</p>\r\n";
}

std::string AdviceAndTableHeadText(std::string_view colour) {
  std::string text =
      "<p>Pokud nevyhovuji vysledky, zkuste zmenit zadani zvysenim (dopsanim nevyznamnych "
      "nul) nebo "
      " snizenim (zaokrouhlenim) poctu cislic. Pokud je kombinaci moc,"
      " pouzijte Ctrl+F pro nalezeni nejnizsi odchylky. Hlaska, ze pro dane zapojeni "
      "nenalezena "
      "zadna kombinace neni zpusobena chybou programu. Pokud dane zapojeni vyzadujete, "
      "poupravte zadani.</p>"
      "Kdyby jste meli nejake dalsi problemy s programem,"
      " <a href=\"mailto:";
  text += ContactAddress;
  text += "\"> kontaktujte autora</a>!<table><tr><td bgcolor=\"";
  text += colour;
  text +=
      "\"><table><tr><th>zapojeni</th><th></th><th>X<sub>1</sub></th><th></th><th>X<sub>2</"
      "sub></th>"
      "<th></th><th>X<sub>3</sub></th><th></th><th>odchylka</th></tr><tr><td>";
  text += PlainRowStart;
  text += "\r\n";
  return text;
}

void ShowProgress(std::uint8_t topologyIndex) {
  const Extended percent = MultiplyInt16(topologyIndex, 100) / 5.0_x;
  WriteText(FormatReal(percent, 2, 0));
  WriteText(" %");
  MoveCursor(1, ProgressRow);
}

// The record at state.Duplicates.CandidatePosition gets its row when it is of the
// section's topology and no repeat.
void TakeSectionRecord(ReportPass& pass, const CombinationRecord& record) {
  ReportState& state = pass.State;
  if (record.Topology != state.TopologyIndex) return;
  state.NoRowsYet = false;
  TestForDuplicate(state.Duplicates, state.TopologyIndex);
  if (!state.Duplicates.DuplicateFound)
    WriteResultRow(pass.Page, record, pass.Entered.ComponentKind, state.NoRowsYet);
}

void ReadSectionRecord(ReportPass& pass) {
  ReportState& state = pass.State;
  ++state.Duplicates.CandidatePosition;
  ReadCombinationRecord(pass.Scratch, state.CurrentRecord);
  TakeSectionRecord(pass, state.CurrentRecord);
}

// The section's records from the file, which is not empty here, so the loop reads at
// least one record; or, when the records are kept, those of the section's topology.
void TakeSectionRecords(ReportPass& pass) {
  ReportState& state = pass.State;
  if (state.KeptRecords.empty()) {
    do {
      ReadSectionRecord(pass);
    } while (!AtEndOfFile(pass.Scratch));
    return;
  }
  const std::size_t end = state.TopologyRunStarts[state.TopologyIndex + 1];
  for (std::size_t at = state.TopologyRunStarts[state.TopologyIndex]; at < end; ++at) {
    const std::int32_t index = state.KeptByTopology[at];
    state.Duplicates.CandidatePosition = index + 1;
    TakeSectionRecord(pass, state.KeptRecords[static_cast<std::size_t>(index)]);
  }
}

// Sorts the kept records' indexes by topology, by counting.
void GroupKeptRecords(ReportState& state) {
  std::size_t counts[TopologyCount] = {};
  for (const CombinationRecord& record : state.KeptRecords)
    if (record.Topology < TopologyCount) ++counts[record.Topology];
  state.TopologyRunStarts[0] = 0;
  for (int topology = 0; topology < TopologyCount; ++topology)
    state.TopologyRunStarts[topology + 1] = state.TopologyRunStarts[topology] + counts[topology];
  state.KeptByTopology.resize(state.TopologyRunStarts[TopologyCount]);
  std::size_t next[TopologyCount];
  std::copy(state.TopologyRunStarts, state.TopologyRunStarts + TopologyCount, next);
  for (std::size_t index = 0; index < state.KeptRecords.size(); ++index) {
    const std::uint16_t topology = state.KeptRecords[index].Topology;
    if (topology < TopologyCount)
      state.KeptByTopology[next[topology]++] = static_cast<std::int32_t>(index);
  }
}

void WriteNoneFoundLine(ReportPass& pass) {
  Put(pass, "</td></tr><tr><td colspan=\"9\"> pro toto zapojeni (");
  Put(pass, FormatInteger(pass.State.TopologyIndex, 0));
  Put(pass, ") neni zadna odpovidajici kombinace");
  EndLine(pass);
}

// One section: the rule, then every record of the topology that is no repeat, in file
// order.  The file is reopened after every section, kept records or not, so that a name
// that no longer leads to the program's own file stops the stage at the same point.
void WriteSection(ReportPass& pass) {
  ReportState& state = pass.State;
  state.Duplicates.CandidatePosition = 0;
  ShowProgress(state.TopologyIndex);
  Put(pass, "</td></tr><tr><td colspan=\"9\"><hr>");
  EndLine(pass);
  state.NoRowsYet = true;
  TakeSectionRecords(pass);
  OpenRecordFile(pass.Scratch);
  if (state.NoRowsYet) WriteNoneFoundLine(pass);
}

// The page so far is put on disk before the tail and again before the closing piece.
void WriteTail(ReportPass& pass) {
  CloseTextFile(pass.Page);
  AppendToTextFile(pass.Page);
  Put(pass, "</tr></table></td><td><i>Zde jsou vyobrazeny jednotliva zapojeni:</i>");
  EndLine(pass);
  Put(pass, "<br><img src=\"zapojeni.bmp\" alt=\"obrazek_nenalezen\">");
  CloseTextFile(pass.Page);
  AppendToTextFile(pass.Page);
  Put(pass, "</td></tr></table></body></html>");
}

void ShowClosingMessage() {
  StartTone(ClosingToneHertz);
  WaitMilliseconds(ClosingToneMilliseconds);
  StopTone();
  MoveCursor(1, MessageRow);
  SetTextColour(LightCyan);
  WriteText(Cp852("Hodnoty uspořádány a přefiltrovány"));
  WriteBlanks(ClosingMessageBlanks);
  WriteLineEnd();
}

void CloseBothFiles(ReportPass& pass) {
  CloseRecordFile(pass.Scratch);
  CloseTextFile(pass.Page);
}

void WriteSections(ReportPass& pass) {
  ReportState& state = pass.State;
  IndexDeviations(state.Duplicates, pass.Scratch, state.KeptRecords, state.MostKept);
  GroupKeptRecords(state);
  for (state.TopologyIndex = 0; state.TopologyIndex < TopologyCount; ++state.TopologyIndex)
    WriteSection(pass);
}

}  // namespace

std::string ChooseBackgroundColour() {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> spread(0, ColourSpread);
  constexpr char HexDigits[] = "0123456789ABCDEF";
  std::string colour;
  for (int component = 0; component < 3; ++component) {
    const int value = LowestColourComponent + spread(generator);
    colour += HexDigits[value / 16];
    colour += HexDigits[value % 16];
  }
  return colour;
}

std::string PageHead(const Entry& entry, std::int32_t recordCount, std::string_view colour) {
  return HeadingText(entry) + BandTableText(entry) + NotesText(recordCount) +
         AdviceAndTableHeadText(colour);
}

void WriteReport(const Entry& entry, std::string_view colour, RecordFile& scratch, TextFile& page) {
  WriteReport(entry, colour, scratch, page, MostKeptRecords);
}

void WriteReport(const Entry& entry, std::string_view colour, RecordFile& scratch, TextFile& page,
                 std::size_t mostKept) {
  ReportState state;
  state.MostKept = mostKept;
  ReportPass pass{entry, scratch, page, state};
  SetTextColour(LightCyan);
  WriteText(Cp852("Probíhá filtrace a třídění nalezených výsledků"));
  WriteLineEnd();
  OpenRecordFile(scratch);
  CreateTextFile(page);
  const std::int32_t recordCount = RecordCount(scratch);
  Put(pass, PageHead(entry, recordCount, colour));
  SetTextColour(LightRed);
  if (recordCount == 0) {
    WriteText(Cp852("Nenalezena žadná kombinace, změnte zadání"));
    WriteLineEnd();
    CloseBothFiles(pass);
    return;
  }
  WriteSections(pass);
  WriteTail(pass);
  ShowClosingMessage();
  CloseBothFiles(pass);
}
