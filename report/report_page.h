// The report stage: reads the scratch file back once per connection scheme and writes
// the page "hodnoty.html" with one section per scheme, permuted repeats left out.
#pragma once

#include <string_view>

// The address of the page's contact link.
inline constexpr std::string_view ContactAddress = "lomary.zorbiky@seznam.cz";

void WriteReport();
