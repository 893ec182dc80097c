// In WebAssembly code has no addresses in memory: a function's place is its index in
// the module's table, which is what the report gives.
#include "platform/code_place.h"

#include <cstdint>

ErrorPlace PlaceOfInstruction(const void* address) {
  const auto offset = reinterpret_cast<std::uintptr_t>(address);
  return {static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset)};
}
