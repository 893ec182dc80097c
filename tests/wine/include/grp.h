// The group calls for the Windows build's tests; never needed there (pwd.h).  Tests only.
#pragma once

#include <cstddef>

inline int setgroups(std::size_t, const void*) { return -1; }
