#include "report/report_page.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>

#include "entry/value_entry.h"
#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "report/duplicates.h"
#include "report/result_rows.h"
#include "search/combination_record.h"
#include "search/generator.h"
#include "shell/code_page.h"
#include "shell/console.h"
#include "shell/files.h"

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

// What lives for one report stage and no longer.
struct ReportStage {
  // True from the start and after each section rule until a record of the section's
  // scheme is read, kept or not.
  bool NoRowsYet = true;
  DuplicateTestState Duplicates;
};

void Put(std::string_view text) { WriteFileText(ReportFile, text); }
void EndLine() { WriteFileLineEnd(ReportFile); }

std::string_view UnitWord() { return ComponentKind == Resistor ? " Ohmu" : " mikroFarradu"; }

std::string FormatStored(Real6 value, int decimals) {
  return FormatReal(LoadReal6(value), 1, decimals);
}

std::string FormatTolerance() { return FormatReal(1.0L / DigitCount, 1, AddInt16(DigitCount, 2)); }

std::string FormatBackgroundColour() {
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

void WriteHeading() {
  Put("<html><head><title>Hodnoty</title></head><body>");
  EndLine();
  const std::string value = FormatStored(EnteredValue, AddInt16(ValueExponent, 1));
  if (ComponentKind == Resistor) {
    Put("<h3>Generovany kombinace REZISTORU ");
    Put(value);
    Put(" Ohmu,</h3> nalezici intervalu tohoto tolerancniho pole:<br> ");
  } else {
    Put("<h3>Generovany kombinace KONDENZATORU ");
    Put(value);
    Put(" mikroFarradu,</h3>");
    Put(" nalezici intervalu tohoto tolerancniho pole:<br>");
  }
  EndLine();
}

// The end of one band row: the dashes between two blank gaps, then the value.
void PutBandValue(Real6 value, const ReportStage& stage) {
  Put(" %");
  Put(CellSeparator(BlankSeparator, stage.NoRowsYet));
  Put(MdashRun);
  Put(CellSeparator(BlankSeparator, stage.NoRowsYet));
  Put(FormatStored(value, AddInt16(ValueExponent, 3)));
  Put(UnitWord());
}

void WriteBandTable(const ReportStage& stage) {
  const std::string tolerance = FormatTolerance();
  Put("<table><tr><td> + ");
  Put(tolerance);
  PutBandValue(UpperBound, stage);
  EndLine();
  Put(CellSeparator(RowStartSeparator, stage.NoRowsYet));
  Put(FormatInteger(0, AddInt16(DigitCount, 2)));
  PutBandValue(EnteredValue, stage);
  EndLine();
  Put(CellSeparator(RowStartSeparator, stage.NoRowsYet));
  Put(" - ");
  Put(tolerance);
  PutBandValue(LowerBound, stage);
  Put("</td></tr></table>");
  EndLine();
}

void WriteNotes(std::int32_t recordCount) {
  Put("<p>Program vygeneroval celkem ");
  Put(FormatInteger(recordCount, 0));
  Put(" kombinaci, z niz vyradil shodne (napr. 12+82 a 82+12),");
  Put(" roztridil je podle zapojeni (zapojeni jsou znazornena nize nebo v souboru "
      "zapojeni.png),");
  Put(" vypsal do tabulky a cervene vybarvil ty kombinace, jejiz hodnota je totozna se "
      "zadanou.");
  Put("Jednotky v tabulce jsou standartne pouzity ohmy nebo mikroFarrady.</p>");
  EndLine();
}

void WriteAdviceAndTableHead(const ReportStage& stage) {
  Put("<p>Pokud nevyhovuji vysledky, zkuste zmenit zadani zvysenim (dopsanim nevyznamnych "
      "nul) nebo ");
  Put(" snizenim (zaokrouhlenim) poctu cislic. Pokud je kombinaci moc,");
  Put(" pouzijte Ctrl+F pro nalezeni nejnizsi odchylky. Hlaska, ze pro dane zapojeni "
      "nenalezena ");
  Put("zadna kombinace neni zpusobena chybou programu. Pokud dane zapojeni vyzadujete, "
      "poupravte zadani.</p>");
  Put("Kdyby jste meli nejake dalsi problemy s programem,");
  Put(" <a href=\"mailto:");
  Put(ContactAddress);
  Put("\"> kontaktujte autora</a>!<table><tr><td bgcolor=\"");
  Put(FormatBackgroundColour());
  Put("\"><table><tr><th>zapojeni</th><th></th><th>X<sub>1</sub></th><th></th><th>X<sub>2</"
      "sub></th>");
  Put("<th></th><th>X<sub>3</sub></th><th></th><th>odchylka</th></tr><tr><td>");
  Put(CellSeparator(RowStartSeparator, stage.NoRowsYet));
  EndLine();
}

void ShowProgress() {
  const Extended percent = MultiplyInt16(TopologyIndex, 100) / 5.0L;
  WriteText(FormatReal(percent, 2, 0));
  WriteText(" %");
  MoveCursor(1, ProgressRow);
}

void ReadSectionRecord(ReportStage& stage) {
  ++stage.Duplicates.CandidatePosition;
  ReadCurrentRecord();
  if (CurrentRecord.Topology != TopologyIndex) return;
  stage.NoRowsYet = false;
  TestForDuplicate(stage.Duplicates);
  if (!stage.Duplicates.DuplicateFound) WriteResultRow(stage.NoRowsYet);
}

void WriteNoneFoundLine() {
  Put("</td></tr><tr><td colspan=\"9\"> pro toto zapojeni (");
  Put(FormatInteger(TopologyIndex, 0));
  Put(") neni zadna odpovidajici kombinace");
  EndLine();
}

// One section: the rule, then every kept record of the scheme in file order.  The file
// is not empty here, so the loop reads at least one record.
void WriteSection(ReportStage& stage) {
  stage.Duplicates.CandidatePosition = 0;
  ShowProgress();
  Put("</td></tr><tr><td colspan=\"9\"><hr>");
  EndLine();
  stage.NoRowsYet = true;
  do {
    ReadSectionRecord(stage);
  } while (!AtEndOfFile(ScratchFile));
  OpenRecordFile(ScratchFile);
  if (stage.NoRowsYet) WriteNoneFoundLine();
}

// The page so far is put on disk before the tail and again before the closing piece.
void WriteTail() {
  CloseTextFile(ReportFile);
  AppendToTextFile(ReportFile);
  Put("</tr></table></td><td><i>Zde jsou vyobrazeny jednotliva zapojeni:</i>");
  EndLine();
  Put("<br><img src=\"zapojeni.bmp\" alt=\"obrazek_nenalezen\">");
  CloseTextFile(ReportFile);
  AppendToTextFile(ReportFile);
  Put("</td></tr></table></body></html>");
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

void CloseBothFiles() {
  CloseRecordFile(ScratchFile);
  CloseTextFile(ReportFile);
}

}  // namespace

void WriteReport() {
  ReportStage stage;
  SetTextColour(LightCyan);
  WriteText(Cp852("Probíhá filtrace a třídění nalezených výsledků"));
  WriteLineEnd();
  OpenRecordFile(ScratchFile);
  CreateTextFile(ReportFile);
  WriteHeading();
  WriteBandTable(stage);
  const std::int32_t recordCount = RecordCount(ScratchFile);
  WriteNotes(recordCount);
  WriteAdviceAndTableHead(stage);
  SetTextColour(LightRed);
  if (recordCount == 0) {
    WriteText(Cp852("Nenalezena žadná kombinace, změnte zadání"));
    WriteLineEnd();
    CloseBothFiles();
    return;
  }
  IndexDeviations(stage.Duplicates);
  for (TopologyIndex = 0; TopologyIndex < TopologyCount; ++TopologyIndex) WriteSection(stage);
  // TopologyIndex is left at the last section, 5, not one past it.
  TopologyIndex = TopologyCount - 1;
  WriteTail();
  ShowClosingMessage();
  CloseBothFiles();
}
