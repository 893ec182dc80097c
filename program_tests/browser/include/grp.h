// WASI has no users or groups: no process may take another's (the tests that would run
// as another user are disabled in the browser build).
#pragma once

#include <stddef.h>
#include <sys/types.h>

inline int setgroups(size_t, const gid_t*) { return -1; }
