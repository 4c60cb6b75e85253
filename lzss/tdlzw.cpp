// The older advanced-compression decoder. Every string an entry adds is the previous code's
// string followed by the first byte of the code after it, so it lies whole in the output, where
// those two strings were written: an entry is the place and length of its string there, and a
// code's string is copied from that place, in pieces of 16 bytes, to the output's end. The output
// grows ahead of the strings with room for a piece past the last one, and is cut to the bytes
// decoded at the end. Every index stays inside its array: a code has 12 bits and is checked
// against the next free entry, and an entry's string lies before the output's end.
#include "tdlzw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "ByteIo.h"

namespace td {

namespace {

struct LzwEntry {
  uint32_t start = 0;   // where the string begins in the output (entries 256 and up)
  uint16_t length = 1;  // bytes in the string
};

// Bytes copied at a time; a copy may write up to CopyPiece - 1 bytes past its string.
constexpr size_t CopyPiece = 16;
// Bytes the output grows by beyond what the next string needs.
constexpr size_t GrowthStep = 16384;

// The strings of entries 0..255, with a piece's worth behind the last, so that a single byte is
// copied as a piece too.
constexpr auto Literals = [] {
  std::array<uint8_t, LzwFirstFreeEntry + CopyPiece> bytes{};
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(k);
  return bytes;
}();

// The output's end as the strings are copied. A block's decoding keeps it in locals apart from
// the vector, so that the copies' byte stores, which may alias any memory, do not make the
// compiler load it again for every code.
struct OutputEnd {
  uint8_t* data;          // the output's bytes
  size_t size;            // their number: past `count` they are room for the next strings
  size_t count;           // bytes of output decoded (and the caller's bytes before them)
  size_t lastStart = 0;   // where the string of the block's last code begins
  size_t lastLength = 0;  // its length
};

struct LzwState {
  explicit LzwState(std::vector<uint8_t>& out, size_t outputLimit)
      : output(out), end{out.data(), out.size(), out.size()}, limit(outputLimit) {}

  std::array<LzwEntry, LzwTableSize> table{};
  std::vector<uint8_t>& output;
  OutputEnd end;
  size_t limit;  // the output ends before it would pass this many bytes
};

// Codes whose twelve bits all lie in the first `bytes` bytes of a block: two per three bytes,
// and one more when a triple's first two bytes are there.
int CompleteCodes(size_t bytes) { return static_cast<int>(bytes / 3 * 2 + (bytes % 3 == 2 ? 1 : 0)); }

// Code `index` of a block: pairs of codes c1, c2 are the 24-bit little-endian c1 + (c2 << 12), so
// c1 is the low 12 bits of the 16-bit value at the pair's first byte, and c2 the high 12 bits of
// the one at its second byte. Only the bytes of the code itself are read.
unsigned CodeAt(std::span<const uint8_t> bytes, int index) {
  const size_t base = static_cast<size_t>(index / 2) * 3;
  if (index % 2 == 0) return GetLe16(bytes, base) & 0x0FFFu;
  return static_cast<unsigned>(GetLe16(bytes, base + 1)) >> 4;
}

// Makes room for `length` bytes and a piece past them at the output's end.
[[gnu::noinline]] OutputEnd Grow(std::vector<uint8_t>& output, OutputEnd end, size_t length) {
  output.resize(end.count + length + CopyPiece + GrowthStep);
  end.data = output.data();
  end.size = output.size();
  return end;
}

// Appends the string of `code` to the output; false when it would take the output past the limit.
// `repeat` is a code of the entry just added, whose last byte is the first of the string itself.
[[gnu::always_inline]] inline bool Emit(LzwState& state, OutputEnd& end, unsigned code, bool repeat) {
  const LzwEntry entry = state.table[code];
  const size_t length = entry.length;
  if (end.count + length > state.limit) return false;
  if (end.size - end.count < length + CopyPiece) end = Grow(state.output, end, length);
  uint8_t* const to = end.data + end.count;
  const uint8_t* const from = code < LzwFirstFreeEntry ? Literals.data() + code : end.data + entry.start;
  // The string lies before `to` (a repeat's all but its last byte), so no piece reads a byte it
  // wrote; a piece may still overlap the place it is copied to, past the string's bytes.
  size_t k = 0;
  do {
    std::memmove(to + k, from + k, CopyPiece);
    k += CopyPiece;
  } while (k < length);
  if (repeat) to[length - 1] = to[0];
  end.lastStart = end.count;
  end.lastLength = length;
  end.count += length;
  return true;
}

// Decodes codes 1 and up of a block, after its first; false when a code is malformed or the
// output limit is reached.
[[gnu::always_inline]] inline bool DecodeRest(LzwState& state, OutputEnd& end, std::span<const uint8_t> bytes,
                                              int codes) {
  unsigned next = LzwFirstFreeEntry;
  for (int i = 1; i < codes; ++i) {
    const unsigned code = CodeAt(bytes, i);
    if (code > next) return false;
    // Every code after the first adds the previous string followed by this code's first byte;
    // a code equal to the next free entry is that very entry, whose first byte is the previous one's.
    const bool repeat = code == next;
    if (next < LzwTableSize) {
      state.table[next] = {static_cast<uint32_t>(end.lastStart), static_cast<uint16_t>(end.lastLength + 1)};
      ++next;
    }
    if (!Emit(state, end, code, repeat)) return false;
  }
  return true;
}

// Decodes the first `codes` codes of a block with a fresh table; false when a code is malformed
// or the output limit is reached.
bool DecodeBlock(LzwState& state, std::span<const uint8_t> bytes, int codes) {
  if (codes == 0) return true;
  OutputEnd end = state.end;
  const unsigned first = CodeAt(bytes, 0);
  const bool whole =
      first < LzwFirstFreeEntry && Emit(state, end, first, false) && DecodeRest(state, end, bytes, codes);
  state.end = end;
  return whole;
}

// Decodes the blocks one after the other until the input ends or a block ends the decoding.
void DecodeBlocks(LzwState& state, std::span<const uint8_t> input) {
  while (input.size() >= 2) {
    const unsigned blockWord = GetLe16(input, 0);
    if (blockWord % 3 != 0) return;
    const size_t size = (blockWord + 1) / 2;
    const auto bytes = input.subspan(2, std::min(size, input.size() - 2));
    const int codes = std::min(static_cast<int>(blockWord / 3), CompleteCodes(bytes.size()));
    if (!DecodeBlock(state, bytes, codes) || bytes.size() < size) return;
    input = input.subspan(2 + size);
  }
}

// Cuts the output to the bytes decoded when the decoding ends, also by an exception.
struct CutToCount {
  LzwState& state;
  ~CutToCount() { state.output.resize(state.end.count); }
};

}  // namespace

size_t LzwDecode(std::span<const uint8_t> input, std::vector<uint8_t>& output) {
  return LzwDecodeUpTo(input, output, LzwOutputLimit);
}

size_t LzwDecodeUpTo(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit) {
  const size_t start = output.size();
  auto state = std::make_unique<LzwState>(output, std::min(limit, LzwOutputLimit));
  {
    const CutToCount cut{*state};
    DecodeBlocks(*state, input);
  }
  return state->end.count - start;
}

}  // namespace td
