// The six-byte conversions in their plain form, field by field through the memory image
// of the extended value (ImageOf): the reference the fast LoadReal6, StoreReal6 and FitsReal6
// are tested against.  Same results, same errors, reported at the caller's place.
#pragma once

#include "numbers/real6.h"
#include "numbers/run_time_error.h"

Extended ReferenceLoadReal6(Real6 stored);
Real6 ReferenceStoreReal6(Extended x, SourcePlace where = {});
bool ReferenceFitsReal6(Extended x);
