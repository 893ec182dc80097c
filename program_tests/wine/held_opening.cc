// Linked into a copy of the program for the end-to-end tests, never into the program
// itself: holds one opening of a file right after the system has made it, before the
// program looks at what it opened, until the test has acted in that moment as a
// neighbour would.  KOMBINACE_HELD_OPENING says which, as NAME:N, the N-th opening (from
// 1) for reading or writing of the name NAME as the program gives it; the copy makes
// the file KOMBINACE_HELD_MARKER then, and goes on once the test has removed it.  The
// program reaches CreateFileW through its import slot, which this file fills itself.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

using CreateFileCall = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                       HANDLE);

std::wstring Variable(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

struct HeldOpening {
  std::wstring Name;
  long Number = 0;
  std::wstring Marker;
  long Seen = 0;
};

HeldOpening ReadHeldOpening() {
  HeldOpening held;
  const std::wstring which = Variable(L"KOMBINACE_HELD_OPENING");
  const std::size_t colon = which.rfind(L':');
  if (colon == std::wstring::npos) return held;
  held.Name = which.substr(0, colon);
  held.Number = std::wcstol(which.c_str() + colon + 1, nullptr, 10);
  held.Marker = Variable(L"KOMBINACE_HELD_MARKER");
  return held;
}

void Hold(CreateFileCall system, const std::wstring& marker) {
  const HANDLE made =
      system(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (made == INVALID_HANDLE_VALUE) std::abort();
  CloseHandle(made);
  while (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES) Sleep(1);
}

HANDLE WINAPI OpenAndHold(LPCWSTR name, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE model) {
  static const auto system = reinterpret_cast<CreateFileCall>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW")));
  static HeldOpening held = ReadHeldOpening();
  const HANDLE handle = system(name, access, sharing, security, disposition, flags, model);
  const bool forData = (access & (GENERIC_READ | GENERIC_WRITE)) != 0;
  if (forData && !held.Marker.empty() && held.Name == name && ++held.Seen == held.Number) {
    const DWORD error = GetLastError();
    Hold(system, held.Marker);
    SetLastError(error);
  }
  return handle;
}

}  // namespace

extern "C" {
CreateFileCall __imp_CreateFileW = OpenAndHold;
}
