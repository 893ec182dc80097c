// WASI has no users: no user is found by name.
#pragma once

#include <sys/types.h>

struct passwd {
  char* pw_name;
  uid_t pw_uid;
  gid_t pw_gid;
};
inline passwd* getpwnam(const char*) { return nullptr; }
