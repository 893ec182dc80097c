// WASI has no resource limits: the tests' limit on file sizes (LimitFileSizes) is never
// set.  The tests that need it are death tests, which the browser build skips.
#pragma once

typedef unsigned long long rlim_t;
struct rlimit {
  rlim_t rlim_cur;
  rlim_t rlim_max;
};
#define RLIMIT_FSIZE 1
inline int setrlimit(int, const struct rlimit*) { return -1; }
