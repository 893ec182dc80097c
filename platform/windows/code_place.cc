#include "platform/code_place.h"

#include <windows.h>

#include <cstdint>

// In the module that holds it (the program itself): `addr2line -e kombinace.exe` wants
// the image base (0x140000000) added.
ErrorPlace PlaceOfInstruction(const void* address) {
  HMODULE module = nullptr;
  std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address);
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module) &&
      module != nullptr)
    offset -= reinterpret_cast<std::uintptr_t>(module);
  return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}
