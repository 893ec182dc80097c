// FormatReal in its plain form, as it was first written: the scaled value in extended,
// its eighteen digits by repeated division, the text grown piece by piece.  The
// reference the program's FormatReal and FormatReal6 are tested against.
#pragma once

#include <string>

#include "numbers/real6.h"

std::string ReferenceFormatReal(Extended x, int width, int decimals);
