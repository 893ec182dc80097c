/*
 * Reduces an instruction's address to an offset from the start of the loaded object holding it.
 */
#include "platform/code_place.h"

#include <dlfcn.h>

#include <cstdint>

ErrorPlace PlaceOfInstruction(const void* address) {
  Dl_info object{};
  std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address);
  // When no object is found, the absolute address stays.
  if (dladdr(address, &object) != 0 && object.dli_fbase != nullptr)
    offset -= reinterpret_cast<std::uintptr_t>(object.dli_fbase);
  // Offset 0x12345 gives 0x0001 and 0x2345; bits above the low 32 are dropped.
  return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}
