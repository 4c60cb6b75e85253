// The older advanced-compression decoder. Each table entry is stored as its prefix entry and
// last byte, so the table has a fixed size; a code's string is written back to front into the
// output buffer by following the prefixes, and the buffer goes to the sink whenever the next
// string might not fit. Every index stays inside its array: a code has 12 bits and is checked
// against the next free entry, and entry n (256 and up) is at most n - 254 bytes long.
#include "tdlzw.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "ByteIo.h"

namespace td {

namespace {

struct LzwEntry {
  uint16_t prefix = 0;  // the entry whose string this one extends (entries 256 and up)
  uint16_t length = 1;  // bytes in the string
  uint8_t first = 0;    // the string's first byte
  uint8_t last = 0;     // the string's last byte
};

struct LzwState {
  std::array<LzwEntry, LzwTableSize> table{};
  std::array<uint8_t, LzwMaxBlockBytes> block{};
  std::array<uint8_t, LzwSinkPiece> output{};
  size_t outputLength = 0;         // bytes of `output` not yet handed to the sink
  int32_t count = 0;               // bytes decoded
  int32_t limit = LzwOutputLimit;  // the output ends before it would pass this many bytes
};

// Fills `buffer` from the source as far as it delivers; returns the number of bytes read.
size_t ReadUpTo(ByteSource source, std::span<uint8_t> buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const auto wanted = static_cast<uint16_t>(std::min<size_t>(buffer.size() - filled, 0xFFFF));
    uint16_t got = 0;
    source(buffer.data() + filled, wanted, got);
    if (got == 0) break;
    filled += std::min(got, wanted);
  }
  return filled;
}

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

void Flush(LzwState& state, ByteSink sink) {
  if (state.outputLength == 0) return;
  uint16_t taken = 0;
  sink(state.output.data(), static_cast<uint16_t>(state.outputLength), taken);
  state.outputLength = 0;
}

// Appends the string of `code` to the output; false when it would take the output past the limit.
bool Emit(LzwState& state, unsigned code, ByteSink sink) {
  const uint16_t length = state.table[code].length;
  if (length > state.limit - state.count) return false;
  if (state.outputLength + length > state.output.size()) Flush(state, sink);
  uint8_t* const string = state.output.data() + state.outputLength;
  for (size_t k = length; k-- > 0;) {
    string[k] = state.table[code].last;
    code = state.table[code].prefix;
  }
  state.outputLength += length;
  state.count += length;
  return true;
}

// Decodes the first `codes` codes of a block with a fresh table; false when a code is malformed
// or the output limit is reached.
bool DecodeBlock(LzwState& state, std::span<const uint8_t> bytes, int codes, ByteSink sink) {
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
    if (!Emit(state, code, sink)) return false;
    previous = code;
  }
  return true;
}

}  // namespace

int32_t LzwDecode(ByteSource source, ByteSink sink) { return LzwDecodeUpTo(source, sink, LzwOutputLimit); }

int32_t LzwDecodeUpTo(ByteSource source, ByteSink sink, int32_t outputLimit) {
  auto state = std::make_unique<LzwState>();
  state->limit = std::clamp(outputLimit, int32_t{0}, LzwOutputLimit);
  for (unsigned byte = 0; byte < LzwFirstFreeEntry; ++byte) {
    state->table[byte].first = state->table[byte].last = static_cast<uint8_t>(byte);
  }
  for (;;) {
    std::array<uint8_t, 2> word{};
    if (ReadUpTo(source, word) < word.size()) break;
    const unsigned blockWord = GetLe16(word, 0);
    if (blockWord % 3 != 0) break;
    const auto bytes = std::span(state->block).first((blockWord + 1) / 2);
    const size_t got = ReadUpTo(source, bytes);
    const int codes = std::min(static_cast<int>(blockWord / 3), CompleteCodes(got));
    if (!DecodeBlock(*state, bytes.first(got), codes, sink) || got < bytes.size()) break;
  }
  Flush(*state, sink);
  return state->count;
}

}  // namespace td
