// The bit reader, the match distances and the plain decoding loop built from them.
#include <memory>

#include "tdlzss10.h"

namespace td {

namespace {

// Tops the buffer up to more than eight bits; false when the input ran out first.
bool TopUp(BitReader& reader) {
  while (reader.bitCount <= 8) {
    if (reader.position >= reader.input.size()) return false;
    const uint8_t byte = reader.input[reader.position++];
    reader.bitBuffer = static_cast<uint16_t>(reader.bitBuffer | (byte << (8 - reader.bitCount)));
    reader.bitCount = static_cast<uint8_t>(reader.bitCount + 8);
  }
  return true;
}

// The next `bits` bits (1 or 8) after a top-up, first bit most significant; -1 when the input
// ran out first.
int16_t TakeBits(BitReader& reader, int bits) {
  if (!TopUp(reader)) return -1;
  const auto value = static_cast<int16_t>(reader.bitBuffer >> (16 - bits));
  reader.bitBuffer = static_cast<uint16_t>(reader.bitBuffer << bits);
  reader.bitCount = static_cast<uint8_t>(reader.bitCount - bits);
  return value;
}

}  // namespace

int16_t ReadBit(BitReader& reader) { return TakeBits(reader, 1); }

int16_t ReadEightBits(BitReader& reader) { return TakeBits(reader, 8); }

int16_t DecodeMatchDistance(BitReader& reader) {
  int v = ReadEightBits(reader);
  if (v < 0) return -1;
  const auto first = static_cast<size_t>(v);
  const int high = DistanceHigh[first];
  for (int n = DistanceCodeBits[first] - 2; n > 0; --n) {
    const int16_t bit = ReadBit(reader);
    if (bit < 0) return -1;
    v = v * 2 + bit;
  }
  return static_cast<int16_t>(high * 64 + (v & 63));
}

size_t LzhufDecodeReference(std::span<const uint8_t> input, std::vector<uint8_t>& output, size_t limit) {
  struct State {
    BitReader reader;
    HuffmanModel model;
    std::array<uint8_t, RingSize> ring{};
  };
  auto state = std::make_unique<State>();
  state->reader.input = input;
  InitHuffmanTree(state->model);
  auto& ring = state->ring;
  for (size_t p = 0; p < RingStart; ++p) ring[p] = ' ';
  size_t r = RingStart;
  const size_t start = output.size();
  // Appends one byte to the output and the ring; false once the output has reached the limit.
  const auto emit = [&](uint8_t byte) {
    if (output.size() >= limit) return false;
    output.push_back(byte);
    ring[r] = byte;
    r = (r + 1) & RingMask;
    return true;
  };
  for (;;) {
    const int s = DecodeSymbol(state->model, state->reader);
    if (s < 0) break;
    if (s < MatchSymbolBase) {
      if (!emit(static_cast<uint8_t>(s))) break;
      continue;
    }
    const int d = DecodeMatchDistance(state->reader);
    if (d < 0) break;
    const size_t from = (r - static_cast<size_t>(d) - 1) & RingMask;
    bool room = true;
    for (size_t k = 0; room && k < static_cast<size_t>(s - MatchSymbolBase + MinMatch); ++k) {
      room = emit(ring[(from + k) & RingMask]);
    }
    if (!room) break;
  }
  return output.size() - start;
}

}  // namespace td
