// The sections of the page in their plain form: the scratch file read again from its
// first record for every topology, each candidate tested by rereading every earlier
// record (testing/rereading_duplicates.h) and its row made by the plain row text
// (testing/reference_result_rows.h).  What the report writes between the page head and
// its tail; the reference the program's WriteReport, which reads the file once, is
// held to.
#pragma once

#include <string>

#include "entry/value_entry.h"
#include "platform/files.h"

// The text of every section of the page for the records in `scratch`, which is bound
// and closed, holds at least one record and is closed again on return.
std::string ReferenceSectionsText(ComponentKind componentKind, RecordFile& scratch);

// The text the report writes after the last section.
std::string ReferencePageTail();
