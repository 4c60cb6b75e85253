// The older advanced-compression decoder. Each table entry is stored as its prefix entry and
// last byte, so the table has a fixed size; a code's string is written back to front into a
// piece of output by following the prefixes, and the piece is appended to the output whenever
// the next string might not fit (a small piece stays in the nearest cache while the strings are
// written byte by byte). Every index stays inside its array: a code has 12 bits and is checked
// against the next free entry, and entry n (256 and up) is at most n - 254 bytes long.
#include "tdlzw.h"

#include <algorithm>
#include <array>
#include <memory>

#include "ByteIo.h"

namespace td {

namespace {

struct LzwEntry {
  uint16_t prefix = 0;  // the entry whose string this one extends (entries 256 and up)
  uint16_t length = 1;  // bytes in the string
  uint8_t first = 0;    // the string's first byte
  uint8_t last = 0;     // the string's last byte
};

// Bytes of output gathered before they are appended.
constexpr size_t PieceSize = 8192;

struct LzwState {
  explicit LzwState(std::vector<uint8_t>& out, size_t outputLimit)
      : output(out), count(out.size()), limit(outputLimit) {
    for (unsigned byte = 0; byte < LzwFirstFreeEntry; ++byte) {
      table[byte].first = table[byte].last = static_cast<uint8_t>(byte);
    }
  }

  std::array<LzwEntry, LzwTableSize> table{};
  std::array<uint8_t, PieceSize> piece;
  size_t pieceLength = 0;  // bytes of `piece` not yet appended
  std::vector<uint8_t>& output;
  size_t count;  // bytes of output, appended or in the piece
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

void Flush(LzwState& state) {
  state.output.insert(state.output.end(), state.piece.begin(),
                      state.piece.begin() + static_cast<std::ptrdiff_t>(state.pieceLength));
  state.pieceLength = 0;
}

// Appends the string of `code` to the output; false when it would take the output past the limit.
bool Emit(LzwState& state, unsigned code) {
  const uint16_t length = state.table[code].length;
  if (length > state.limit - std::min(state.count, state.limit)) return false;
  if (state.pieceLength + length > state.piece.size()) Flush(state);
  uint8_t* const string = state.piece.data() + state.pieceLength;
  for (size_t k = length; k-- > 0;) {
    string[k] = state.table[code].last;
    code = state.table[code].prefix;
  }
  state.pieceLength += length;
  state.count += length;
  return true;
}

// Decodes the first `codes` codes of a block with a fresh table; false when a code is malformed
// or the output limit is reached.
bool DecodeBlock(LzwState& state, std::span<const uint8_t> bytes, int codes) {
  unsigned next = LzwFirstFreeEntry;
  unsigned previous = 0;
  for (int i = 0; i < codes; ++i) {
    const unsigned code = CodeAt(bytes, i);
    if (code > next || (i == 0 && code == next)) return false;
    // Every code after the first adds the previous string followed by this code's first byte;
    // a code equal to the next free entry is that very entry, whose first byte is the previous one's.
    if (i > 0 && next < LzwTableSize) {
      const LzwEntry& before = state.table[previous];
      const uint8_t appended = code < next ? state.table[code].first : before.first;
      state.table[next] = {static_cast<uint16_t>(previous), static_cast<uint16_t>(before.length + 1), before.first,
                           appended};
      ++next;
    }
    if (!Emit(state, code)) return false;
    previous = code;
  }
  return true;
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

}  // namespace

size_t LzwDecode(std::span<const uint8_t> input, std::vector<uint8_t>& output) {
  return LzwDecodeUpTo(input, output, LzwOutputLimit);
}

size_t LzwDecodeUpTo(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit) {
  const size_t start = output.size();
  auto state = std::make_unique<LzwState>(output, std::min(limit, LzwOutputLimit));
  DecodeBlocks(*state, input);
  Flush(*state);
  return state->count - start;
}

}  // namespace td
