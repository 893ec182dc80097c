// The report of a fault of the portable arithmetic in the WebAssembly build, where code
// has no return address to name: the place is 0000:0000.
#include "extended_form.h"
#include "numbers/run_time_error.h"

void ReportArithmeticFault(unsigned faults) {
  RunTimeErrorReportAt(ErrorNumberOfArithmeticFaults(faults), PlaceOfCode(nullptr));
}
