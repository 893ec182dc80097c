/*
 * Sends UTF-8 text to standard output or standard error, converting it for a console and passing
 * the bytes through otherwise, and returns true only if all of it was written.
 */
#include "platform/standard_streams.h"

#include <windows.h>

#include <string>

namespace {

// A console takes the text as UTF-16, whatever its code page; a file or a pipe gets
// the UTF-8 bytes.
bool WriteToConsole(HANDLE console, std::string_view utf8) {
  // With no buffer this call only counts UTF-16 units, without a terminator since the size is
  // explicit: the two bytes of "é" give 1.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  DWORD written = 0;
  return WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
         written == wide.size();
}

bool WriteWhole(DWORD stream, std::string_view utf8) {
  const HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0;
  // GetConsoleMode fails for a file or pipe, so its success is the test; the mode itself is
  // unused.
  if (GetConsoleMode(handle, &mode)) return WriteToConsole(handle, utf8);
  DWORD written = 0;
  return WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
         written == utf8.size();
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) { return WriteWhole(STD_OUTPUT_HANDLE, utf8); }
bool WriteStandardError(std::string_view utf8) { return WriteWhole(STD_ERROR_HANDLE, utf8); }
