// The numeric environment with the portable Extended (numeric_environment.h): its
// operations find their faults themselves, so nothing is trapped.  The double
// arithmetic the search uses for its first tests rounds to nearest, as everywhere.
#include "platform/numeric_environment.h"

#include <cfenv>

#include "numbers/run_time_error.h"
#include "platform/code_place.h"

void SetUpNumericEnvironment() {
  SetCodePlaceFinder(PlaceOfInstruction);
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

void ReleaseNumericEnvironment() { std::feclearexcept(FE_ALL_EXCEPT); }
