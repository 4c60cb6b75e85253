// The bit reader, the match distances and the plain decoding loop built from them.
#include <memory>

#include "tdlzss10.h"

namespace td {

namespace {

// Tops the buffer up to more than eight bits; false when the source ran out first.
bool TopUp(BitReader& reader, ByteSource source) {
  while (reader.bitCount <= 8) {
    uint8_t byte = 0;
    uint16_t got = 0;
    source(&byte, 1, got);
    if (got == 0) return false;
    reader.bitBuffer = static_cast<uint16_t>(reader.bitBuffer | (byte << (8 - reader.bitCount)));
    reader.bitCount = static_cast<uint8_t>(reader.bitCount + 8);
  }
  return true;
}

// The next `bits` bits (1 or 8) after a top-up, first bit most significant; -1 when the source
// ran out first.
int16_t TakeBits(BitReader& reader, ByteSource source, int bits) {
  if (!TopUp(reader, source)) return -1;
  const auto value = static_cast<int16_t>(reader.bitBuffer >> (16 - bits));
  reader.bitBuffer = static_cast<uint16_t>(reader.bitBuffer << bits);
  reader.bitCount = static_cast<uint8_t>(reader.bitCount - bits);
  return value;
}

// Hands one byte to the sink; its count of taken bytes is not needed.
void Emit(ByteSink sink, uint8_t byte) {
  uint16_t taken = 0;
  sink(&byte, 1, taken);
}

}  // namespace

int16_t ReadBit(BitReader& reader, ByteSource source) { return TakeBits(reader, source, 1); }

int16_t ReadEightBits(BitReader& reader, ByteSource source) { return TakeBits(reader, source, 8); }

int16_t DecodeMatchDistance(BitReader& reader, ByteSource source) {
  int v = ReadEightBits(reader, source);
  if (v < 0) return -1;
  const auto first = static_cast<size_t>(v);
  const int high = DistanceHigh[first];
  for (int n = DistanceCodeBits[first] - 2; n > 0; --n) {
    const int16_t bit = ReadBit(reader, source);
    if (bit < 0) return -1;
    v = v * 2 + bit;
  }
  return static_cast<int16_t>(high * 64 + (v & 63));
}

int32_t LzhufDecodeReference(ByteSource source, ByteSink sink) {
  struct State {
    BitReader reader;
    HuffmanModel model;
    std::array<uint8_t, RingSize> ring{};
  };
  auto state = std::make_unique<State>();
  InitHuffmanTree(state->model);
  auto& ring = state->ring;
  for (size_t p = 0; p < RingStart; ++p) ring[p] = ' ';
  size_t r = RingStart;
  int32_t count = 0;
  for (;;) {
    const int s = DecodeSymbol(state->model, state->reader, source);
    if (s < 0) break;
    if (s < MatchSymbolBase) {
      Emit(sink, static_cast<uint8_t>(s));
      ring[r] = static_cast<uint8_t>(s);
      r = (r + 1) & RingMask;
      ++count;
      continue;
    }
    const int d = DecodeMatchDistance(state->reader, source);
    if (d < 0) break;
    const size_t start = (r - static_cast<size_t>(d) - 1) & RingMask;
    for (size_t k = 0; k < static_cast<size_t>(s - MatchSymbolBase + MinMatch); ++k) {
      const uint8_t b = ring[(start + k) & RingMask];
      Emit(sink, b);
      ring[r] = b;
      r = (r + 1) & RingMask;
      ++count;
    }
  }
  return count;
}

}  // namespace td
