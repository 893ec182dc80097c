// What the WebAssembly build adds to the POSIX calls of posix/files.cc (machine_files.h).
// The files live in the site's memory (or under node, in the folder given to it), which
// no other copy of the program shares, and WASI has neither locks nor signals: the
// reservation holds nothing, and a file too large is a failed write as it is.
#include "platform/machine_files.h"

int ReserveSystemFile(int) { return 0; }

void ReleaseSystemReservation() {}

void SetUpSystemFiles() {}
