// The report of a fault of the portable arithmetic, at the place of the operation.
#include "extended_form.h"
#include "numbers/run_time_error.h"

// Not inlined, so that the return address lies in the code that made the operation
// (the operators themselves are inlined there).
[[gnu::noinline]] void ReportArithmeticFault(unsigned faults) {
  RunTimeErrorReportAt(ErrorNumberOfArithmeticFaults(faults),
                       PlaceOfCode(__builtin_return_address(0)));
}
