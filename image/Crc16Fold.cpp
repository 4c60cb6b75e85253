// CRC-16 by carry-less multiplication (x86 PCLMULQDQ), 16 bytes per fold, on the processors that
// have it: checked at run time, so that no build needs a compiler flag for it.
//
// The register after n bytes M (the first byte's top bit the highest power of x) from the value R
// is (M·x^16 + R·x^(8n)) mod P, P = x^16 + 0xA097, so R enters as an XOR into the first two
// bytes. A 128-bit accumulator A holds a polynomial congruent to the bytes so far modulo P. A
// 16-byte block B after them makes M·x^128 + B, and with A = H·x^64 + L in 64-bit halves,
// A·x^128 ≡ H·(x^192 mod P) + L·(x^128 mod P): two carry-less products of 64 by 16 bits, which
// fit in 128 bits again. A block thus costs two multiplications where the tables take sixteen
// look-ups. Four accumulators, each folded by x^512 over 64 bytes, keep four products in flight
// while each one's latency passes, and are folded into one after the last 64 bytes. At the end A
// is reduced to the 16-bit register, A·x^16 mod P, by two short folds and a Barrett step, and the
// tables take the bytes after the last whole block. The constants are computed from P at compile
// time.
#include "Crc16Paths.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

#define TD_FOLD_TARGET __attribute__((target("pclmul,ssse3")))

namespace td::detail {
namespace {

constexpr uint32_t CrcPolynomial = 0x1A097;  // with its x^16 term
constexpr size_t Block = 16;
constexpr size_t Lanes = 4;

// x^n = quotient·P + remainder; the quotient's low 64 bits, which are all of it while n < 80.
struct PowerOfXDivided {
  uint64_t quotient = 0;
  uint32_t remainder = 1;
};

constexpr PowerOfXDivided DividePowerOfX(unsigned n) {
  PowerOfXDivided d;
  for (unsigned i = 0; i < n; ++i) {
    d.quotient <<= 1;
    d.remainder <<= 1;
    if (d.remainder & 0x10000) {
      d.remainder ^= CrcPolynomial;
      d.quotient |= 1;
    }
  }
  return d;
}

constexpr uint32_t PowerOfXModP(unsigned n) { return DividePowerOfX(n).remainder; }

// The constants of the final reduction.
constexpr uint64_t X64ModP = PowerOfXModP(64);
constexpr uint64_t X80ModP = PowerOfXModP(80);
constexpr uint64_t X64DivP = DividePowerOfX(64).quotient;

TD_FOLD_TARGET __m128i Constant(uint64_t value) { return _mm_set_epi64x(0, static_cast<long long>(value)); }

// A·x^Bits, congruent modulo P, in 80 bits: the high half times x^(Bits + 64), the low half
// times x^Bits.
template <unsigned Bits>
TD_FOLD_TARGET __m128i Fold(__m128i a) {
  constexpr long long high = PowerOfXModP(Bits + 64), low = PowerOfXModP(Bits);
  const __m128i constants = _mm_set_epi64x(high, low);
  return _mm_xor_si128(_mm_clmulepi64_si128(a, constants, 0x11), _mm_clmulepi64_si128(a, constants, 0x00));
}

// Sixteen bytes, the first one in the top bits: their order reversed.
TD_FOLD_TARGET __m128i LoadBlock(const uint8_t* p) {
  const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), reverse);
}

// A·x^16 mod P: the register after the bytes that A is congruent to.
TD_FOLD_TARGET uint16_t Reduce(__m128i a) {
  // A·x^16 ≡ H·(x^80 mod P) + L·x^16, in 80 bits.
  const __m128i y =
      _mm_xor_si128(_mm_clmulepi64_si128(a, Constant(X80ModP), 0x01), _mm_slli_si128(_mm_move_epi64(a), 2));
  // Its top 16 bits folded down by x^64: 64 bits.
  const __m128i z = _mm_xor_si128(_mm_clmulepi64_si128(y, Constant(X64ModP), 0x01), _mm_move_epi64(y));
  // Barrett: for z below x^64, z div P = ((z div x^16)·(x^64 div P)) div x^48 exactly, and z
  // less that quotient times P leaves the remainder in the low 16 bits.
  const __m128i product = _mm_clmulepi64_si128(_mm_srli_epi64(z, 16), Constant(X64DivP), 0x00);
  const __m128i quotient = _mm_srli_si128(product, 6);
  const __m128i r = _mm_xor_si128(z, _mm_clmulepi64_si128(quotient, Constant(CrcPolynomial), 0x00));
  return static_cast<uint16_t>(_mm_extract_epi16(r, 0));
}

}  // namespace

// One question to the processor (leaf 1), asked on first use: the compiler's own feature check
// asks it a dozen at every start of the program, each one slow under a hypervisor. Every 64-bit
// processor answers leaf 1; a 32-bit one is first asked whether it has the instruction and the leaf.
bool Crc16FoldSupported() {
  static const bool supported = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
#ifdef __x86_64__
    __cpuid(1, eax, ebx, ecx, edx);
#else
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
#endif
    return (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSSE3) != 0;
  }();
  return supported;
}

TD_FOLD_TARGET uint16_t Crc16Fold(uint16_t crc, std::span<const uint8_t> data) {
  if (data.size() < Block) return Crc16Portable(crc, data);
  const uint8_t* p = data.data();
  const uint8_t* const end = p + data.size() / Block * Block;  // after the last whole block
  __m128i a = _mm_xor_si128(LoadBlock(p), _mm_set_epi16(static_cast<short>(crc), 0, 0, 0, 0, 0, 0, 0));
  p += Block;
  if (end - p >= static_cast<ptrdiff_t>((Lanes - 1) * Block)) {
    __m128i lane[Lanes] = {a, LoadBlock(p), LoadBlock(p + Block), LoadBlock(p + 2 * Block)};
    for (p += (Lanes - 1) * Block; end - p >= static_cast<ptrdiff_t>(Lanes * Block); p += Lanes * Block) {
      for (size_t i = 0; i < Lanes; ++i) lane[i] = _mm_xor_si128(Fold<Lanes * 128>(lane[i]), LoadBlock(p + i * Block));
    }
    a = _mm_xor_si128(_mm_xor_si128(Fold<384>(lane[0]), Fold<256>(lane[1])),
                      _mm_xor_si128(Fold<128>(lane[2]), lane[3]));
  }
  for (; p != end; p += Block) a = _mm_xor_si128(Fold<128>(a), LoadBlock(p));
  return Crc16Portable(Reduce(a), std::span(end, data.data() + data.size()));
}

}  // namespace td::detail

#else

namespace td::detail {

bool Crc16FoldSupported() { return false; }
uint16_t Crc16Fold(uint16_t crc, std::span<const uint8_t> data) { return Crc16Portable(crc, data); }

}  // namespace td::detail

#endif
