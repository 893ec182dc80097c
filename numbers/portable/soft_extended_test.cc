// The portable extended arithmetic (soft_extended.h, soft_literal.h) held against the
// x87 itself, bit for bit and fault for fault: the hardware's instructions run in
// inline assembly with every exception masked, and the faults they flag in the status
// word are compared with the ones the portable form reports.
//
// Each operation meets 1,500,000 seeded random operands (or pairs) in each of its
// domains, so at least 10 million per operation, and every pair of the boundary values.
// scripts/compare-extended runs it longer: KOMBINACE_DRAWS_PER_DOMAIN sets the count
// and KOMBINACE_SEED moves the seeds.  Built only where the native form is the x87.
#include "numbers/portable/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numbers/portable/soft_literal.h"
#include "testing/extended_boundaries.h"

namespace {

using Native = long double;

// The masks are ANDed straight onto the x87 status word, and the result is compared with the
// portable Faults, so each of these constants must sit at the bit the hardware uses for that
// exception. The denormal-operand, underflow and precision flags are dropped here and so are not
// compared.
constexpr unsigned WatchedFaults = SoftInvalidOperation | SoftDivisionByZero | SoftOverflow;
// A variable that is set but holds no number reads as 0, through atoi, and not as the default.
int EnvironmentNumber(const char* name, int otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::atoi(text) : otherwise;
}

const int DrawsPerDomain = EnvironmentNumber("KOMBINACE_DRAWS_PER_DOMAIN", 1500000);
// The shift by 12 leaves the low bits of a seed to the case number, operation * 16 + domain, which
// is at most 86 (operation 5, domain 6). KOMBINACE_SEED=1 thus adds 4096 to each base and cannot
// turn one case's stream into another's.
const auto SeedShift = static_cast<unsigned>(EnvironmentNumber("KOMBINACE_SEED", 0)) << 12;

// The ten bytes of the image are copied as they stand, in little-endian order, and the padding up
// to sizeof(Native) is zero. Loading an 80-bit value raises no fault even for a signaling NaN or
// an unsupported encoding, so such operands reach the tested instruction unchanged.
Native NativeOf(ExtendedImage image) {
  unsigned char raw[sizeof(Native)] = {};
  std::memcpy(raw, &image.Significand, 8);
  std::memcpy(raw + 8, &image.SignAndExponent, 2);
  Native x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}

// Just the ten meaningful bytes are taken; the padding of a long double holds nothing that may be
// compared.
ExtendedImage ImageOfNative(Native x) {
  ExtendedImage image;
  std::memcpy(&image.Significand, &x, 8);
  std::memcpy(&image.SignAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return image;
}

// --- The x87's own instructions --------------------------------------------------------

// Full precision, to nearest, every exception masked: what the program sets, without
// the traps, so that a fault shows in the status word instead.
void SetMaskedControlWord() {
  // The low six bits mask the six exceptions, precision control 11 selects the 64-bit significand
  // and rounding control 00 selects nearest, ties to even. The setting lasts for the thread, so
  // each test that runs x87 instructions calls this first.
  const unsigned short control = 0x037F;
  asm volatile("fldcw %0" : : "m"(control));
}

enum class X87Operation { Add, Subtract, Multiply, Divide };

// The x87's fadd, fsub, fmul or fdiv of a and b, st(0) = st(0) op st(1), and the faults
// it raised.  The mnemonic must be a literal of the instruction text, hence the macro.
template <X87Operation operation>
SoftOutcome X87Arithmetic(ExtendedImage a, ExtendedImage b) {
  Native x = NativeOf(a);
  const Native y = NativeOf(b);
  unsigned short status;
#define KOMBINACE_X87(mnemonic)                                      \
  asm volatile("fnclex\n\t" mnemonic " %%st(1), %%st\n\tfnstsw %%ax" \
               : "+t"(x), "=a"(status)                               \
               : "u"(y))
  switch (operation) {
    case X87Operation::Add:
      KOMBINACE_X87("fadd");
      break;
    case X87Operation::Subtract:
      KOMBINACE_X87("fsub");
      break;
    case X87Operation::Multiply:
      KOMBINACE_X87("fmul");
      break;
    case X87Operation::Divide:
      KOMBINACE_X87("fdiv");
      break;
  }
#undef KOMBINACE_X87
  return {ImageOfNative(x), status & WatchedFaults};
}
constexpr auto X87Add = X87Arithmetic<X87Operation::Add>;
constexpr auto X87Subtract = X87Arithmetic<X87Operation::Subtract>;
constexpr auto X87Multiply = X87Arithmetic<X87Operation::Multiply>;
constexpr auto X87Divide = X87Arithmetic<X87Operation::Divide>;

// A negative nonzero operand gives the default NaN and the invalid flag; the root of -0 is -0
// without a fault.
SoftOutcome X87SquareRoot(ExtendedImage a) {
  Native x = NativeOf(a);
  unsigned short status;
  asm volatile("fnclex\n\tfsqrt\n\tfnstsw %%ax" : "+t"(x), "=a"(status));
  return {ImageOfNative(x), status & WatchedFaults};
}

SoftOutcome X87RoundToInteger(ExtendedImage a) {
  Native x = NativeOf(a);
  unsigned short status;
  asm volatile("fnclex\n\tfrndint\n\tfnstsw %%ax" : "+t"(x), "=a"(status));
  return {ImageOfNative(x), status & WatchedFaults};
}

// fcomip for the ordered comparisons, fucomip for == and != (as the compiler uses them).
SoftComparison X87Compare(ExtendedImage a, ExtendedImage b, bool ordered) {
  // The two instructions differ only in their faults: fcomip flags an invalid operation for a
  // quiet NaN too, fucomip does not. Both set the CPU flags directly, and the set instructions
  // save them. Both also pop st(0), which is why "st" is listed as clobbered.
  const Native x = NativeOf(a), y = NativeOf(b);
  unsigned short status;
  unsigned char below, equal, unordered;
  if (ordered)
    asm volatile("fnclex\n\tfcomip %%st(1), %%st\n\tsetc %1\n\tsetz %2\n\tsetp %3\n\tfnstsw %%ax"
                 : "=a"(status), "=q"(below), "=q"(equal), "=q"(unordered)
                 : "t"(x), "u"(y)
                 : "st");
  else
    asm volatile("fnclex\n\tfucomip %%st(1), %%st\n\tsetc %1\n\tsetz %2\n\tsetp %3\n\tfnstsw %%ax"
                 : "=a"(status), "=q"(below), "=q"(equal), "=q"(unordered)
                 : "t"(x), "u"(y)
                 : "st");
  // An unordered result sets carry, zero and parity together, so parity must be tested first;
  // otherwise a NaN would pass for Less.
  const SoftOrder order = unordered ? SoftOrder::Unordered
                          : below   ? SoftOrder::Less
                          : equal   ? SoftOrder::Equal
                                    : SoftOrder::Greater;
  return {order, status & WatchedFaults};
}

// The rounding to 53 bits, and with it any overflow, happens in the store to memory, so the store
// has to stand between clearing and reading the flags. The result travels on as bits, since
// loading a double again could change a NaN or raise a fault.
SoftDouble X87ToDouble(ExtendedImage a) {
  const Native x = NativeOf(a);
  double d;
  unsigned short status;
  asm volatile("fnclex\n\tfstpl %0\n\tfnstsw %%ax" : "=m"(d), "=a"(status) : "t"(x) : "st");
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return {bits, status & WatchedFaults};
}

// The double is passed in memory so that the load itself falls inside the watched stretch: fldl
// turns a signaling NaN into a quiet one and flags an invalid operation. Other doubles widen
// exactly, and denormal ones become normal extended values.
SoftOutcome X87OfDouble(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  Native x;
  unsigned short status;
  asm volatile("fnclex\n\tfldl %2\n\tfnstsw %%ax" : "=t"(x), "=a"(status) : "m"(d));
  return {ImageOfNative(x), status & WatchedFaults};
}

struct Truncated {
  std::int64_t Value;
  unsigned Faults;
};

// fisttp truncates toward zero whatever the rounding control says, so the control word need not be
// changed for it. A NaN or a value out of range stores -2^63 and flags an invalid operation.
Truncated X87Truncate(ExtendedImage a) {
  const Native x = NativeOf(a);
  std::int64_t v;
  unsigned short status;
  asm volatile("fnclex\n\tfisttpll %0\n\tfnstsw %%ax" : "=m"(v), "=a"(status) : "t"(x) : "st");
  return {v, status & WatchedFaults};
}

// No status is read, because each 64-bit integer fits the 64-bit significand exactly and the load
// cannot fault.
ExtendedImage X87OfInt64(std::int64_t v) {
  Native x;
  asm volatile("fildll %1" : "=t"(x) : "m"(v));
  return ImageOfNative(x);
}

// The x87's answer to a 64-bit truncation, from the portable one: the integer
// indefinite (-2^63) with an invalid operation when it does not fit.
Truncated SoftTruncateToInt64(ExtendedImage a) {
  const SoftInteger t = SoftTruncate(a);
  const std::uint64_t limit = std::uint64_t{1} << 63;
  // The range is lopsided: a magnitude of 2^63 fits when negative and does not when positive. So
  // -2^63 comes back as INT64_MIN with no fault, while +2^63 comes back as the same integer with
  // an invalid operation; only the faults tell them apart.
  const bool fits = t.Fits && (t.Negative ? t.Magnitude <= limit : t.Magnitude < limit);
  if (!fits) return {INT64_MIN, SoftInvalidOperation};
  // The negation is done on unsigned bits, since negating 2^63 as a signed number would overflow.
  // Here ~2^63 + 1 is 2^63 again, the bit pattern of INT64_MIN.
  const std::uint64_t bits = t.Negative ? ~t.Magnitude + 1 : t.Magnitude;
  return {static_cast<std::int64_t>(bits), 0};
}

// --- Operands ---------------------------------------------------------------------------

using Random = std::mt19937_64;

// The exponent is ORed in unmasked, so callers must keep it within 0 to 0x7FFF; a negative or
// larger one would spill into the sign bit.
std::uint16_t SignAndExponent(bool negative, int biased) {
  return static_cast<std::uint16_t>((negative ? ImageSignBit : 0) | biased);
}

// A normal value with a random significand and sign and the given unbiased exponent.
ExtendedImage NormalAt(Random& random, int exponent) {
  // Forcing the leading bit keeps the value a supported normal, provided the unbiased exponent
  // lies within -16382 to 16383. The braces fix the order of the two draws, significand first, so
  // a seed gives the same operands with any compiler.
  return {random() | ImageLeadingBit, SignAndExponent(random() & 1, exponent + ImageExponentBias)};
}

// Both ends are included, and high must not be below low. The remainder favours some values
// slightly, which does not matter for spans this small beside 2^64.
int Uniform(Random& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
}

// `count` random bits at the bottom, 0 to 64.
std::uint64_t RandomLowBits(Random& random, int count) {
  // Zero is set apart because a shift by 64 is undefined.
  return count == 0 ? 0 : random() >> (64 - count);
}

ExtendedImage AnyBoundary(Random& random) {
  // Built on the first call and then shared, as this runs for a good part of the draws.
  static const std::vector<ExtendedImage> values = BoundaryValues();
  return values[random() % values.size()];
}

// Every exponent, denormals and (now and then) the boundary values included.
ExtendedImage AnyValue(Random& random) {
  if (random() % 32 == 0) return AnyBoundary(random);
  // The top exponent 0x7FFF is left out, so infinities and NaNs come only from the boundary values
  // above.
  const int biased = Uniform(random, 0, 0x7FFE);
  // Exponent 0 would turn up about once in 32,767 draws, so denormals get a share of their own.
  // The shift of 1 to 63 clears the leading bit, as an exponent field of 0 needs here, and spreads
  // the number of leading zeros; the result may be zero.
  if (biased == 0 || random() % 256 == 0)
    return {random() >> Uniform(random, 1, 63), SignAndExponent(random() & 1, 0)};
  return NormalAt(random, biased - ImageExponentBias);
}

// What the program computes with: the six-byte reals' range and a little beyond.
ExtendedImage ProgramValue(Random& random) {
  if (random() % 4 == 0) {  // a loaded six-byte real: 40 significant bits
    ExtendedImage x = NormalAt(random, Uniform(random, -128, 126));
    // Clearing the low 24 of 64 bits leaves the 40 significant ones, the leading bit among them.
    x.Significand &= ~std::uint64_t{0} << 24;
    return x;
  }
  return NormalAt(random, Uniform(random, -140, 140));
}

ExtendedImage Denormalish(Random& random) {
  // The biased exponents reach 70 binades up from the denormals, a little more than the 64 bits of
  // a significand, so two such operands range from overlapping fully to not at all.
  const int biased = Uniform(random, 0, 70);
  if (biased == 0) return {random() >> Uniform(random, 1, 63), SignAndExponent(random() & 1, 0)};
  return NormalAt(random, biased - ImageExponentBias);
}

// A significand whose lowest `count` bits are 1 followed by zeros: halfway after a shift
// by `count`.
std::uint64_t HalfwayBits(Random& random, int count) {
  // With nothing shifted out there is no halfway bit to set, so any normal significand will do.
  // For a count of 3 the low bits end up as 100, half of what the shift removes; for 64 just the
  // leading bit remains, as the half itself.
  if (count == 0) return random() | ImageLeadingBit;
  const std::uint64_t low = std::uint64_t{1} << (count - 1);
  // The case of 64 is separate because 1 << 64 is undefined.
  const std::uint64_t mask = count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
  return ((random() & ~mask) | low) | ImageLeadingBit;
}

struct Pair {
  ExtendedImage A;
  ExtendedImage B;
};

// Tells a domain what the pair will be used for, since the second operand that brings a result to
// a limit differs between sums, products and quotients. Add and Subtract are both Additive.
enum class Family { Additive, Multiplicative, Divisive };

using PairDomain = Pair (*)(Random&, Family);

Pair ProgramPair(Random& random, Family) { return {ProgramValue(random), ProgramValue(random)}; }
Pair WholeRangePair(Random& random, Family) { return {AnyValue(random), AnyValue(random)}; }
Pair BoundaryPair(Random& random, Family) { return {AnyBoundary(random), AnyBoundary(random)}; }

Pair NearOverflowPair(Random& random, Family family) {
  // The first operand lies in the top four binades, and the second is chosen so that results fall
  // on both sides of the limit. For example, exponents 16383 and 1 multiply to at least 2^16384,
  // which overflows, while 16380 and -2 stay well below. For sums the second operand may lie up to
  // 70 places lower, beyond the last place of the first.
  const ExtendedImage a = NormalAt(random, Uniform(random, 16383 - 3, 16383));
  if (family == Family::Additive) return {a, NormalAt(random, Uniform(random, 16383 - 70, 16383))};
  if (family == Family::Multiplicative) return {a, NormalAt(random, Uniform(random, -2, 3))};
  return {a, NormalAt(random, Uniform(random, -3, 1))};
}

// Results at and below the smallest normal: gradual underflow, and the rounding of a
// denormal up into the normals.
Pair SubnormalPair(Random& random, Family family) {
  // The first operand has a biased exponent of at most 70, that is -16313 unbiased. A factor of
  // 2^-70 takes even that to -16383, one below the smallest normal exponent, and a divisor of 2^70
  // does the same.
  const ExtendedImage a = Denormalish(random);
  if (family == Family::Additive) return {a, Denormalish(random)};
  if (family == Family::Multiplicative) return {a, NormalAt(random, Uniform(random, -70, 3))};
  return {a, NormalAt(random, Uniform(random, -3, 70))};
}

// Near-equal magnitudes: many leading bits cancel in a difference; products and
// quotients land near one.
Pair CancellationPair(Random& random, Family family) {
  const int exponent = Uniform(random, -200, 200);
  const ExtendedImage a = NormalAt(random, exponent);
  ExtendedImage b = a;
  // Flipping random bits among the lowest `flipped` leaves at least the top 64 - flipped bits
  // equal, so that many cancel in the difference. With 64 the leading bit may be flipped as well,
  // so it is set again below.
  const int flipped = Uniform(random, 1, 64);
  b.Significand ^= random() >> (64 - flipped);
  b.Significand |= ImageLeadingBit;
  if (random() % 4 == 0) b = NormalAt(random, exponent + Uniform(random, -1, 1));
  if (family == Family::Additive) {
    // Gives b the sign opposite to a's, whatever it was, and the next line turns half of them
    // back. Add cancels on opposite signs and Subtract on equal ones, so both get cancelling
    // pairs.
    b.SignAndExponent ^= (a.SignAndExponent ^ b.SignAndExponent ^ ImageSignBit) & ImageSignBit;
    if (random() % 2 == 0) b.SignAndExponent ^= ImageSignBit;
    return {a, b};
  }
  if (family == Family::Multiplicative) {
    // The opposite exponent makes the magnitude of the product fall between 1 and 4.
    b.SignAndExponent = SignAndExponent(random() & 1, ImageExponentBias - exponent);
    return {a, b};
  }
  return {a, b};
}

// Exact halfway cases.  Sums: the smaller operand, `gap` places lower (0 to 70), brings
// exactly half a last place.  Products: two odd factors whose product has 65 bits.
// Quotients: a halfway denormal result, divided by a power of two.
Pair TiePair(Random& random, Family family) {
  const int exponent = Uniform(random, -300, 300);
  if (family == Family::Additive) {
    // b's last place is 2^-gap of a's, so low bits of 1 followed by zeros amount to half of a's
    // last place: with a gap of 3 they are 100, or 4/8. At 64 all that is left of b is its leading
    // bit, again exactly half; from 65 on it is a quarter or less.
    const int gap = Uniform(random, 0, 70);
    const ExtendedImage a = NormalAt(random, exponent);
    ExtendedImage b{HalfwayBits(random, gap > 64 ? 64 : gap),
                    SignAndExponent(random() & 1, exponent - gap + ImageExponentBias)};
    if (gap >= 64) b.Significand = ImageLeadingBit;  // exactly half, or less, of a's last place
    if (random() % 4 == 0) b.Significand ^= 1;       // just off the tie
    return {a, b};
  }
  if (family == Family::Multiplicative) {
    // The factors have 66 bits between them, so their product has 65 or 66, and it is odd. At 65
    // the single bit rounded away is a 1, an exact tie; at 66 the two bits are 01 or 11, a quarter
    // to either side of the tie.
    const int bitsA = Uniform(random, 2, 64);
    const int bitsB = 66 - bitsA > 64 ? 64 : 66 - bitsA;
    const auto odd = [&](int bits) {
      // Setting the top and the lowest of `bits` bits makes the factor odd and of exactly that
      // width; the shift then brings its top bit to the leading position.
      const std::uint64_t top = std::uint64_t{1} << (bits - 1);
      return ((random() & (top - 1)) | top | 1) << (64 - bits);
    };
    // The exponents cancel, which keeps the product near one and the tie free of overflow and
    // underflow.
    return {{odd(bitsA), SignAndExponent(random() & 1, exponent + ImageExponentBias)},
            {odd(bitsB), SignAndExponent(random() & 1, -exponent + ImageExponentBias)}};
  }
  // Dividing by a power of two leaves the significand alone, so rounding happens only when the
  // quotient is made denormal. The tie is met when the extra exponent of 0 to 40 is one less than
  // a's biased exponent. With a at 5, shift 3 and extra 4, the quotient's biased exponent is 5 - 7
  // = -2, and denormalizing takes 1 + 2 = 3 places, just the bits set to 100. Other draws fall
  // beside the tie.
  const int shift = Uniform(random, 1, 70);
  const ExtendedImage a{HalfwayBits(random, shift > 63 ? 63 : shift),
                        SignAndExponent(random() & 1, Uniform(random, 1, 40))};
  return {a,
          {ImageLeadingBit,
           SignAndExponent(random() & 1, ImageExponentBias + shift + Uniform(random, 0, 40))}};
}

// Significands of all ones (or nearly): the rounding carries into the next binade.
Pair CarryPair(Random& random, Family family) {
  // The limit of 16000 leaves room for the gap below and the carry above: the biased exponents run
  // from 313 to 32383, all normal.
  const int exponent = Uniform(random, -16000, 16000);
  // At most the lowest ten bits differ from ones, so rounding up by one last place can ripple
  // through the whole significand: all ones plus one becomes the leading bit alone with the
  // exponent raised by one.
  ExtendedImage a{~std::uint64_t{0} ^ RandomLowBits(random, Uniform(random, 0, 10)),
                  SignAndExponent(random() & 1, exponent + ImageExponentBias)};
  if (family == Family::Additive) {
    // The second operand takes a's sign, so that an addition makes the magnitude grow toward the
    // next binade.
    const int gap = Uniform(random, 1, 70);
    return {a,
            {random() | ImageLeadingBit, SignAndExponent(a.SignAndExponent & ImageSignBit,
                                                         exponent - gap + ImageExponentBias)}};
  }
  // Half of the second operands lie just above a power of two and half just below the next, so the
  // exact result falls close to the edge of a binade from either side.
  const std::uint64_t nearOne = ImageLeadingBit | RandomLowBits(random, Uniform(random, 0, 24));
  const int other = family == Family::Multiplicative ? 0 : -1;
  return {
      a,
      {random() % 2 ? nearOne : ~std::uint64_t{0} ^ RandomLowBits(random, Uniform(random, 0, 10)),
       SignAndExponent(random() & 1, other + ImageExponentBias)}};
}

struct NamedPairDomain {
  const char* Name;
  PairDomain Draw;
};

// The position in this table is a test parameter and part of the seed, so reordering the entries
// changes the operands each case draws. The seeds leave room for 16 domains per operation. The
// names become part of test names, so they must be letters, digits or underscores.
const NamedPairDomain PairDomains[] = {
    {"ProgramRange", ProgramPair},
    {"WholeRange", WholeRangePair},
    {"NearOverflow", NearOverflowPair},
    {"Subnormals", SubnormalPair},
    {"Cancellation", CancellationPair},
    {"Ties", TiePair},
    {"Carries", CarryPair},
    {"Boundaries", BoundaryPair},
};

// --- Comparing ---------------------------------------------------------------------------

std::string Show(ExtendedImage x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04X:%016llX", x.SignAndExponent,
                static_cast<unsigned long long>(x.Significand));
  return text;
}

// Compares the encodings and not the values: by value +0 would equal -0, and a NaN would differ
// from itself.
bool Same(ExtendedImage a, ExtendedImage b) {
  return a.Significand == b.Significand && a.SignAndExponent == b.SignAndExponent;
}

// Counts the operands on which the two disagree and describes the first few.
class Disagreements {
 public:
  // Five failures at most are written out, but each disagreement is counted, and the tests check
  // Count at the end.
  void Note(bool agree, const std::string& what) {
    if (agree) return;
    if (++Count < 6) ADD_FAILURE() << what;
  }
  int Count = 0;
};

std::string Describe(const char* operation, const std::vector<ExtendedImage>& operands,
                     const std::string& x87, const std::string& portable) {
  std::string text = operation;
  for (const ExtendedImage& x : operands) text += " " + Show(x);
  return text + ": x87 " + x87 + ", portable " + portable;
}

std::string Show(const SoftOutcome& outcome) {
  return Show(outcome.Value) + " faults " + std::to_string(outcome.Faults);
}

// Both forms share one signature, so the tests can treat any operation alike; Kind is handed to
// the domain when the operands are drawn.
struct BinaryOperation {
  const char* Name;
  Family Kind;
  SoftOutcome (*X87)(ExtendedImage, ExtendedImage);
  SoftOutcome (*Portable)(ExtendedImage, ExtendedImage);
};

const BinaryOperation BinaryOperations[] = {
    {"Add", Family::Additive, X87Add, SoftAdd},
    {"Subtract", Family::Additive, X87Subtract, SoftSubtract},
    {"Multiply", Family::Multiplicative, X87Multiply, SoftMultiply},
    {"Divide", Family::Divisive, X87Divide, SoftDivide},
};

// The description is built only on a disagreement, because formatting strings for millions of
// agreeing pairs would dominate the run.
void CompareBinary(const BinaryOperation& operation, Pair pair, Disagreements& disagreements) {
  const SoftOutcome x87 = operation.X87(pair.A, pair.B);
  const SoftOutcome portable = operation.Portable(pair.A, pair.B);
  const bool agree = Same(x87.Value, portable.Value) && x87.Faults == portable.Faults;
  if (!agree)
    disagreements.Note(false,
                       Describe(operation.Name, {pair.A, pair.B}, Show(x87), Show(portable)));
}

// The guard that the domain does what it is for: some results of each kind.
struct Seen {
  int Faulted = 0;
  int Clean = 0;
  void Note(unsigned faults) { ++(faults != 0 ? Faulted : Clean); }
};

using BinaryCase = std::tuple<int, int>;  // operation, domain

// The parameters index BinaryOperations and PairDomains, and each TEST_P of this fixture runs for
// all 32 combinations, ComparisonsAgree further down included.
class BinaryAgainstX87 : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryAgainstX87, BitForBitAndFaultForFault) {
  SetMaskedControlWord();
  const BinaryOperation& operation = BinaryOperations[std::get<0>(GetParam())];
  const NamedPairDomain& domain = PairDomains[std::get<1>(GetParam())];
  // The seed depends on both indices, so each case draws its own stream and can be rerun alone
  // with the same operands.
  Random random(0x5EED0000u + SeedShift +
                static_cast<unsigned>(std::get<0>(GetParam()) * 16 + std::get<1>(GetParam())));
  Disagreements disagreements;
  Seen seen;
  for (int i = 0; i < DrawsPerDomain; ++i) {
    const Pair pair = domain.Draw(random, operation.Kind);
    CompareBinary(operation, pair, disagreements);
    seen.Note(operation.X87(pair.A, pair.B).Faults);
  }
  EXPECT_EQ(disagreements.Count, 0);
  // At least one result must come without a watched fault; otherwise the domain would compare
  // nothing but the answers to faults.
  EXPECT_GT(seen.Clean, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, BinaryAgainstX87,
    testing::Combine(testing::Range(0, static_cast<int>(std::size(BinaryOperations))),
                     testing::Range(0, static_cast<int>(std::size(PairDomains)))),
    [](const testing::TestParamInfo<BinaryCase>& param) {
      return std::string(BinaryOperations[std::get<0>(param.param)].Name) +
             PairDomains[std::get<1>(param.param)].Name;
    });

// Nothing here is random: 62 * 62 = 3844 pairs for each of the four operations, 15,376 comparisons
// in all.
TEST(BinaryAgainstX87, EveryPairOfBoundaryValues) {
  SetMaskedControlWord();
  Disagreements disagreements;
  const std::vector<ExtendedImage> values = BoundaryValues();
  for (const BinaryOperation& operation : BinaryOperations)
    for (const ExtendedImage& a : values)
      for (const ExtendedImage& b : values) CompareBinary(operation, {a, b}, disagreements);
  EXPECT_EQ(disagreements.Count, 0);
}

// The faults the domains are meant to reach do occur.
TEST(BinaryAgainstX87, DomainsReachTheirFaults) {
  SetMaskedControlWord();
  // The seed is fixed and KOMBINACE_SEED does not move it, so the outcome of this check does not
  // depend on the settings of the run.
  Random random(7);
  // Faults are ORed together over the draws, so one occurrence of each kind is enough. Boundary
  // pairs bring zero divisors for the division, and equal infinities or signaling NaNs for the
  // subtraction.
  unsigned overflowFaults = 0, divisionFaults = 0, invalidFaults = 0;
  for (int i = 0; i < 10000; ++i) {
    const Pair near = NearOverflowPair(random, Family::Multiplicative);
    overflowFaults |= X87Multiply(near.A, near.B).Faults;
    const Pair any = BoundaryPair(random, Family::Divisive);
    divisionFaults |= X87Divide(any.A, any.B).Faults;
    invalidFaults |= X87Subtract(any.A, any.B).Faults;
  }
  EXPECT_TRUE(overflowFaults & SoftOverflow);
  EXPECT_TRUE(divisionFaults & SoftDivisionByZero);
  EXPECT_TRUE(invalidFaults & SoftInvalidOperation);
}

// --- One operand ------------------------------------------------------------------------

using ValueDomain = ExtendedImage (*)(Random&);

// Just off and exactly at n + 1/2, from the units to 2^63.
ExtendedImage NearHalfInteger(Random& random) {
  const int exponent = Uniform(random, -2, 64);
  ExtendedImage x = NormalAt(random, exponent);
  // At exponent e the significand has 63 - e bits below the units. At 0 that is 63, and setting
  // the highest of them gives 1.5; at 62 it is one bit, itself the half. Exponents of -1 and
  // below, or 63 and above, have no such half bit to set and stay random.
  const int fractionBits = 63 - exponent;
  if (fractionBits >= 1 && fractionBits <= 63) {
    const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
    x.Significand = (x.Significand & ~((half << 1) - 1)) | half | ImageLeadingBit;
    if (random() % 4 == 0) x.Significand ^= 1;
  }
  return x;
}

// Halfway between two doubles, normal and denormal.
ExtendedImage DoubleTie(Random& random) {
  const int exponent = Uniform(random, -1140, 1030);
  ExtendedImage x = NormalAt(random, exponent);
  // A double keeps 53 of the 64 bits, so 11 are dropped, and one more for each binade below -1022:
  // at -1030 it is 11 + 8 = 19. From -1075 down, no bit below the leading one could be the half,
  // so the significand stays random.
  const int dropped = exponent >= -1022 ? 11 : 11 + (-1022 - exponent);
  if (dropped < 64) {
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    x.Significand = (x.Significand & ~((half << 1) - 1)) | half | ImageLeadingBit;
  }
  if (random() % 4 == 0) x.Significand ^= 1;
  return x;
}

// One half straddles the overflow limit just past exponent 1023; the other runs from below the
// smallest denormal double, 2^-1074, to a little above the smallest normal one, 2^-1022.
ExtendedImage NearDoubleLimits(Random& random) {
  return random() % 2 ? NormalAt(random, Uniform(random, 1020, 1026))
                      : NormalAt(random, Uniform(random, -1080, -1018));
}

ExtendedImage AllOnes(Random& random) {
  ExtendedImage x = NormalAt(random, Uniform(random, -1100, 1100));
  // Sets the lowest 52 to 63 bits, so the 11 bits a normal double drops are all ones, and rounding
  // up carries through the ones above them.
  x.Significand |= ~std::uint64_t{0} >> Uniform(random, 1, 12);
  return x;
}

// Squares of integers and their neighbours: exact roots and roots just off them.
ExtendedImage NearSquare(Random& random) {
  // The root has exactly 32 bits, so its square lies from 2^62 to below 2^64: it does not
  // overflow, and one shift at most normalizes it.
  const std::uint64_t root = (random() >> 32) | (std::uint64_t{1} << 31);
  ExtendedImage x{root * root,
                  SignAndExponent(false, ImageExponentBias + Uniform(random, -500, 500))};
  // Whether the root is exact depends on the exponent as well: an unshifted square needs an odd
  // one and a shifted square an even one, so about half of the untouched squares have exact roots.
  if ((x.Significand & ImageLeadingBit) == 0) x.Significand <<= 1;
  x.Significand += static_cast<std::uint64_t>(Uniform(random, -1, 1));
  // Taking 1 from a significand of exactly 2^63 would clear the leading bit and leave an
  // unsupported value, so the bit is set again.
  x.Significand |= ImageLeadingBit;
  return x;
}

// Up to exponent 62 the values fit a signed 64-bit integer; from 63 on they do not, but for -2^63
// and what truncates to it.
ExtendedImage NearInt64Limits(Random& random) { return NormalAt(random, Uniform(random, 60, 64)); }

struct NamedValueDomain {
  const char* Name;
  ValueDomain Draw;
};

struct UnaryOperation {
  const char* Name;
  std::vector<NamedValueDomain> Domains;
  // Compares the two forms on x; false when they disagree, with `what` said.
  bool (*Agree)(ExtendedImage x, std::string& what);
};

// The two forms are template arguments, so each instance is a plain function that fits the Agree
// pointer without carrying any state.
template <SoftOutcome (*X87)(ExtendedImage), SoftOutcome (*Portable)(ExtendedImage)>
bool AgreeOnValue(ExtendedImage x, std::string& what) {
  const SoftOutcome hardware = X87(x), portable = Portable(x);
  if (Same(hardware.Value, portable.Value) && hardware.Faults == portable.Faults) return true;
  what = Show(x) + ": x87 " + Show(hardware) + ", portable " + Show(portable);
  return false;
}

bool AgreeOnDouble(ExtendedImage x, std::string& what) {
  const SoftDouble hardware = X87ToDouble(x), portable = SoftToDouble(x);
  if (hardware.Bits == portable.Bits && hardware.Faults == portable.Faults) return true;
  what = Show(x) + ": x87 " + std::to_string(hardware.Bits) + "/" +
         std::to_string(hardware.Faults) + ", portable " + std::to_string(portable.Bits) + "/" +
         std::to_string(portable.Faults);
  return false;
}

bool AgreeOnTruncation(ExtendedImage x, std::string& what) {
  const Truncated hardware = X87Truncate(x), portable = SoftTruncateToInt64(x);
  if (hardware.Value == portable.Value && hardware.Faults == portable.Faults) return true;
  what = Show(x) + ": x87 " + std::to_string(hardware.Value) + ", portable " +
         std::to_string(portable.Value);
  return false;
}

// The operand's bits read as a double, or (for the integers) as a 64-bit integer.
bool AgreeOnDoubleLoad(ExtendedImage x, std::string& what) {
  // The leading bit of a normal image is set and would make each of these doubles negative. Mixing
  // in the sign and exponent varies the double's sign and exponent field.
  const std::uint64_t bits = x.Significand ^ (std::uint64_t{x.SignAndExponent} << 48);
  const SoftOutcome hardware = X87OfDouble(bits), portable = SoftOfDouble(bits);
  if (Same(hardware.Value, portable.Value) && hardware.Faults == portable.Faults) return true;
  what = std::to_string(bits) + ": x87 " + Show(hardware) + ", portable " + Show(portable);
  return false;
}

bool AgreeOnIntegerLoad(ExtendedImage x, std::string& what) {
  const std::uint64_t v = x.Significand >> (x.SignAndExponent % 64);
  // Negated in unsigned bits, where -2^63 is its own negation.
  const auto signedValue = static_cast<std::int64_t>(x.SignAndExponent & ImageSignBit ? ~v + 1 : v);
  if (Same(X87OfInt64(signedValue), SoftOfInt64(signedValue))) return true;
  what = std::to_string(signedValue);
  return false;
}

// The five common domains come first, so indices 0 to 4 name the same domain for each operation
// and the operation's own follow at 5 and 6.
std::vector<NamedValueDomain> CommonDomains(std::vector<NamedValueDomain> more) {
  std::vector<NamedValueDomain> domains = {{"ProgramRange", ProgramValue},
                                           {"WholeRange", AnyValue},
                                           {"Subnormals", Denormalish},
                                           {"Carries", AllOnes},
                                           {"Boundaries", AnyBoundary}};
  domains.insert(domains.end(), more.begin(), more.end());
  return domains;
}

const UnaryOperation& UnaryOperationAt(int index) {
  // Built on first use and kept for the whole run, so the references returned stay valid. The
  // generator of the test names reads this table too.
  static const UnaryOperation operations[] = {
      {"SquareRoot", CommonDomains({{"NearSquares", NearSquare}, {"Ties", NearHalfInteger}}),
       AgreeOnValue<X87SquareRoot, SoftSquareRoot>},
      {"RoundToInteger",
       CommonDomains({{"Ties", NearHalfInteger}, {"NearInt64Limits", NearInt64Limits}}),
       AgreeOnValue<X87RoundToInteger, SoftRoundToInteger>},
      {"ToDouble", CommonDomains({{"Ties", DoubleTie}, {"NearDoubleLimits", NearDoubleLimits}}),
       AgreeOnDouble},
      {"TruncateToInt64",
       CommonDomains({{"Ties", NearHalfInteger}, {"NearInt64Limits", NearInt64Limits}}),
       AgreeOnTruncation},
      {"LoadDouble", CommonDomains({{"Ties", DoubleTie}, {"NearDoubleLimits", NearDoubleLimits}}),
       AgreeOnDoubleLoad},
      {"LoadInt64",
       CommonDomains({{"Ties", NearHalfInteger}, {"NearInt64Limits", NearInt64Limits}}),
       AgreeOnIntegerLoad},
  };
  return operations[index];
}

// These two must follow the table above: six operations, each with five common domains and two of
// its own. A larger number would index past the end, and a smaller one would leave cases out
// silently.
constexpr int UnaryOperationCount = 6;
constexpr int UnaryDomainCount = 7;

using UnaryCase = std::tuple<int, int>;

class UnaryAgainstX87 : public testing::TestWithParam<UnaryCase> {};

TEST_P(UnaryAgainstX87, BitForBitAndFaultForFault) {
  SetMaskedControlWord();
  const UnaryOperation& operation = UnaryOperationAt(std::get<0>(GetParam()));
  const NamedValueDomain& domain = operation.Domains[std::get<1>(GetParam())];
  Random random(0xC0FFEE00u + SeedShift +
                static_cast<unsigned>(std::get<0>(GetParam()) * 16 + std::get<1>(GetParam())));
  Disagreements disagreements;
  std::string what;
  for (int i = 0; i < DrawsPerDomain; ++i)
    disagreements.Note(operation.Agree(domain.Draw(random), what), operation.Name + (" " + what));
  EXPECT_EQ(disagreements.Count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, UnaryAgainstX87,
    testing::Combine(testing::Range(0, UnaryOperationCount), testing::Range(0, UnaryDomainCount)),
    [](const testing::TestParamInfo<UnaryCase>& param) {
      const UnaryOperation& operation = UnaryOperationAt(std::get<0>(param.param));
      return std::string(operation.Name) + operation.Domains[std::get<1>(param.param)].Name;
    });

// --- Comparisons --------------------------------------------------------------------------

TEST_P(BinaryAgainstX87, ComparisonsAgree) {
  SetMaskedControlWord();
  const NamedPairDomain& domain = PairDomains[std::get<1>(GetParam())];
  // Add and Subtract draw from the same family, so it is the operation's index in the seed that
  // gives their instantiations different pairs.
  Random random(0xC0DE0000u + SeedShift +
                static_cast<unsigned>(std::get<0>(GetParam()) * 16 + std::get<1>(GetParam())));
  Disagreements disagreements;
  // Each domain is one operation's instantiation; the comparison takes the pairs of all
  // four families in turn, at a quarter of the draws each.
  const Family family = BinaryOperations[std::get<0>(GetParam())].Kind;
  for (int i = 0; i < DrawsPerDomain / 4; ++i) {
    const Pair pair = domain.Draw(random, family);
    // Alternates between the two instructions, which differ in how they report a quiet NaN.
    const bool ordered = (i & 1) != 0;
    const SoftComparison hardware = X87Compare(pair.A, pair.B, ordered);
    const SoftComparison portable = SoftCompare(pair.A, pair.B, ordered);
    disagreements.Note(hardware.Order == portable.Order && hardware.Faults == portable.Faults,
                       "compare " + Show(pair.A) + " " + Show(pair.B));
  }
  EXPECT_EQ(disagreements.Count, 0);
}

// --- Literals -------------------------------------------------------------------------------

// Random decimal texts (up to 25 digits, exponents over the whole range) and their
// halfway cases read as the C library's strtold reads them, which rounds correctly.
TEST(LiteralsAgainstStrtold, DecimalTexts) {
  Random random(11);
  Disagreements disagreements;
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    const int digits = Uniform(random, 1, 25);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    // The point may land anywhere from before the first digit to after the last, so forms such as
    // ".5" and "5." occur.
    if (random() % 2) text.insert(static_cast<std::size_t>(Uniform(random, 0, digits)), ".");
    const int exponent =
        random() % 4 == 0 ? Uniform(random, -4980, 4950) : Uniform(random, -60, 60);
    text += "e" + std::to_string(exponent);
    const SoftOutcome portable = SoftOfLiteralText(text.c_str());
    const Native native = std::strtold(text.c_str(), nullptr);
    // The texts carry no sign, so an infinity from strtold has just the exponent bits set. On
    // overflow only the portable fault is checked, and its value is left out of the comparison; an
    // underflow must raise no fault.
    const bool overflow = ImageOfNative(native).SignAndExponent == ImageExponentMask;
    disagreements.Note(
        overflow ? portable.Faults == SoftOverflow
                 : Same(portable.Value, ImageOfNative(native)) && portable.Faults == 0,
        text + ": strtold " + Show(ImageOfNative(native)) + ", portable " + Show(portable));
  }
  EXPECT_EQ(disagreements.Count, 0);
}

TEST(LiteralsAgainstStrtold, HexadecimalAndExactTexts) {
  // Several of these are rounding cases. 2^-16445 is the smallest denormal, 2^-16446 is half of it
  // and ties to zero, and 3 * 2^-16447 is three quarters and rounds up. After the all-ones
  // significand a digit 8 is a tie that carries upward, and 7 stays below it. 18446744073709551617
  // is 2^64 + 1, a tie that goes to the even 2^64.
  const char* const texts[] = {"0x1p-167",
                               "0x1p-38",
                               "0xB17217F7D1CF79ACp-64",
                               "0x1.8p1",
                               "0xFFFFFFFFFFFFFFFF8p0",
                               "0xFFFFFFFFFFFFFFFF7p0",
                               "0x1p-16445",
                               "0x1p-16446",
                               "0x3p-16447",
                               "0x1p16383",
                               "0.001",
                               "0.0001",
                               "1e4096",
                               "1e-4951",
                               "100000.0",
                               "1.",
                               ".5",
                               "18446744073709551617",
                               "18446744073709551615"};
  for (const char* text : texts) {
    const SoftOutcome portable = SoftOfLiteralText(text);
    EXPECT_TRUE(Same(portable.Value, ImageOfNative(std::strtold(text, nullptr))) &&
                portable.Faults == 0)
        << text << ": " << Show(portable);
  }
  // strtold is no guide here, as it stops at the first character it cannot use and reads "1e" or
  // "0x1" as 1. The portable reader must refuse such texts, and an exponent as large as 99999,
  // with a fault; which one is left open.
  for (const char* malformed : {"", "x", "1.2.3", "1e", "0x1", "0xp1", "1e99999"})
    EXPECT_NE(SoftOfLiteralText(malformed).Faults, 0u) << malformed;
}

// 77 digits are read whatever they are, leading zeros not counted; 78 nines are more
// than 256 bits, and a literal of many thousand digits is refused before it fills the
// integer that holds it.
TEST(LiteralsAgainstStrtold, TheLongestDecimalLiteral) {
  // 2^256 is about 1.16 * 10^77, so 77 nines still fit below it and 78 do not. The 40 zeros in
  // front show that leading zeros use up none of the 77 digits.
  const std::string longest = std::string(40, '0') + std::string(77, '9');
  const SoftOutcome portable = SoftOfLiteralText(longest.c_str());
  EXPECT_TRUE(Same(portable.Value, ImageOfNative(std::strtold(longest.c_str(), nullptr))) &&
              portable.Faults == 0)
      << Show(portable);
  EXPECT_NE(SoftOfLiteralText(std::string(78, '9').c_str()).Faults, 0u);
  EXPECT_NE(SoftOfLiteralText(("0." + std::string(20000, '7')).c_str()).Faults, 0u);
}

}  // namespace
