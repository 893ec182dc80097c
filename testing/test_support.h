// The vocabulary the tests share: six-byte values as bytes and bits, wide integers for
// exact arithmetic, the E12 mantissas as decimal tenths, the tones the scripted console
// heard, the separators of the page's table, and entries whose band is worked out by
// hand.  The working-directory scaffolding comes with it from testing/working_directory.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "entry/value_entry.h"
#include "numbers/real6.h"
#include "testing/working_directory.h"

// --- Six-byte values as bytes and bits ----------------------------------------------

// Bytes as upper-case hex pairs with one blank between: "81 9A 99 99 99 19".
std::string Hex(const unsigned char* bytes, int count);
std::string Hex(Real6 value);
// The reverse: `count` pairs of hex digits, one blank after each but the last.
void FromHex(const char* text, unsigned char* bytes, int count);
Real6 FromHex(const char* text);

// An extended value as its memory image, sign and exponent then significand in hex:
// "3FFF:8000000000000000" for 1.  Every value has one, NaNs too.
std::string ImageText(Extended x);
// Returns true iff both have the same image (so 0 and -0 differ, a NaN equals itself).
bool SameExtended(Extended a, Extended b);

__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// 10^n for n >= 0, exactly.
Wide WidePowerOfTen(int n);
// The number of significant bits of v; 0 for 0.
int BitLength(Wide v);

// A positive six-byte real as its 40-bit significand S, leading bit included, and the
// power of two k of its last bit: value S * 2^k, 2^39 <= S < 2^40.
struct Binary {
  std::uint64_t Significand;
  int Exponent;
};
Binary ToBinary(Real6 value);

// --- The E12 series as decimals -----------------------------------------------------

// The twelve mantissas in tenths, index 1 to 12 as in E12Series; entry 0 unused.
inline constexpr int MantissaTenths[13] = {0, 10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

// --- The scripted console ------------------------------------------------------------

// The tones since the console was set up, in order: "1000 Hz, 100 ms, off" for a
// tone started at 1000 Hz, a wait of 100 ms and the tone stopped.
std::string TonesHeard();

// --- The page's table ----------------------------------------------------------------

// The separators between cells, as the page carries them, and the two row starts.
inline const std::string S0 = "</td><td>&nbsp;</td><td>";
inline const std::string S1 = "</td><td>   +  </td><td>";
inline const std::string S2 = "</td><td>  &#124;&#124;  </td><td>";
inline const std::string S3 = "</td><td> ) +  </td><td>";
inline const std::string S4 = "</td><td> ) &#124;&#124 </td><td>";  // no ";" at the end
inline const std::string S5 = "</td><td>   (  </td><td>";
inline const std::string PlainRow = "</td></tr><tr align=\"center\"><td>";
inline const std::string RedRow = "</td></tr><tr bgcolor=\"red\" align=\"center\"><td>";

// --- Entries worked out by hand ------------------------------------------------------

// A typed entry and what it stands for.  The band is the value times (1 -+ t) with
// t = 0.001 / sqrt(DigitCount), worked out to twenty digits from the decimal value
// (12 kOhm: t = 0.000707106781..., so 11991.51471862576143 to 12008.48528137423857);
// the stored bounds lie within a few units in the last place of these.
struct WorkedEntry {
  const char* Typed;
  std::uint8_t ComponentKind;
  Extended Value;  // ohms or microfarads
  Extended Lower;
  Extended Upper;
  Extended HalfWidth;  // t
  std::int16_t DigitCount;
  std::int16_t ReportDecimals;
  std::int16_t LowestDecade;
  std::int16_t HighestDecade;
};

extern const WorkedEntry WorkedEntries[];
extern const int WorkedEntryCount;

// The row of WorkedEntries for `typed`; a line not in the table ends the run.
const WorkedEntry& WorkedEntryOf(std::string_view typed);

// The entry the value entry gives for `typed`, its reals stored from the worked
// decimals rather than from the program's own formula.
Entry EntryOf(std::string_view typed);
