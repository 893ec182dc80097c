// The user database for the Windows build's tests, which run as an ordinary user
// (posix_shims.h): there is no other user to become.  Tests only.
#pragma once

struct passwd {
  int pw_uid;
  int pw_gid;
};

inline passwd* getpwnam(const char*) { return nullptr; }
inline int setuid(int) { return -1; }
inline int setgid(int) { return -1; }
