/*
 * Writes the search's texts through the console calls; the progress figure and the closing message
 * use fixed rows, while the header starts wherever the cursor stands.
 */
#include "search/search_screen.h"

#include "numbers/checked_integer.h"
#include "numbers/number_text.h"
#include "platform/code_page.h"
#include "platform/console.h"

namespace {

constexpr int ProgressColumn = 1;
constexpr int ProgressRow = 8;
constexpr int MessageRow = 7;
constexpr int BeepHertz = 1000;
constexpr int BeepMilliseconds = 100;

}  // namespace

void WriteSearchHeader() {
  SetTextColour(LightMagenta);
  WriteLineEnd();
  WriteText(Cp852("Probíhá generování všech možných kombinací"));
  WriteLineEnd();
  SetTextColour(LightRed);
}

void WriteSearchProgress(std::int16_t firstIndex) {
  // Index 12 gives 11 * 100 = 1100, well inside 16 bits, and 1100 / 12 is shown as 92.
  const std::int16_t product = MultiplyInt16(SubtractInt16(firstIndex, 1), 100);
  WriteText(FormatReal(static_cast<Extended>(product) / 12.0_x, 2, 0) + " %");
  // Moving after the write lets the next figure cover this one; the first figure goes wherever the
  // cursor already stands.
  MoveCursor(ProgressColumn, ProgressRow);
}

void WriteSearchClosingMessage(RecordFile& scratch) {
  MoveCursor(1, MessageRow);
  SetTextColour(LightMagenta);
  WriteText(Cp852("Generování dokončeno, vygenerováno "));
  WriteText(FormatInteger(RecordCount(scratch), 0));
  WriteText(Cp852(" kombinací"));
  WriteLineEnd();
}

void SoundSearchBeep() {
  StartTone(BeepHertz);
  WaitMilliseconds(BeepMilliseconds);
  StopTone();
}
