/*
 * Builds the text expected of the page's sections and of its tail. ReferenceSectionsText calls
 * SectionText for each topology from 0 up; every pass opens the scratch file anew and starts with
 * a fresh duplicate state, so nothing found for one topology carries over to the next. The file is
 * closed once, after the last pass.
 */
#include "testing/reference_sections.h"

#include "numbers/number_text.h"
#include "report/duplicates.h"
#include "search/combination_record.h"
#include "testing/reference_result_rows.h"
#include "testing/rereading_duplicates.h"

namespace {

// One section: the rule, the rows of the records of `topology` that repeat none before
// them, or the none-found line when the file has no record of the topology.
std::string SectionText(ComponentKind componentKind, RecordFile& scratch, std::uint8_t topology) {
  std::string text = "</td></tr><tr><td colspan=\"9\"><hr>\r\n";
  DuplicateTestState state;
  CombinationRecord record;
  bool recordOfTopology = false;
  OpenRecordFile(scratch);
  while (!AtEndOfFile(scratch)) {
    // Counted before the topology filter, because it is the candidate's place among all records of
    // the file.
    ++state.CandidatePosition;
    ReadCombinationRecord(scratch, record);
    if (record.Topology != topology) continue;
    // Set before the duplicate test: the none-found line depends on records of the topology, not
    // on rows written.
    recordOfTopology = true;
    TestForDuplicateByRereading(state, scratch, record, topology);
    if (!state.DuplicateFound) text += ReferenceResultRowText(record, componentKind, false);
  }
  if (!recordOfTopology)
    text += "</td></tr><tr><td colspan=\"9\"> pro toto zapojeni (" + FormatInteger(topology, 0) +
            ") neni zadna odpovidajici kombinace\r\n";
  return text;
}

}  // namespace

std::string ReferenceSectionsText(ComponentKind componentKind, RecordFile& scratch) {
  std::string text;
  for (std::uint8_t topology = 0; topology < TopologyCount; ++topology)
    text += SectionText(componentKind, scratch, topology);
  CloseRecordFile(scratch);
  return text;
}

std::string ReferencePageTail() {
  return "</tr></table></td><td><i>Zde jsou vyobrazeny jednotliva zapojeni:</i>\r\n"
         "<br><img src=\"zapojeni.bmp\" alt=\"obrazek_nenalezen\">"
         "</td></tr></table></body></html>";
}
