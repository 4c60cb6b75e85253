// Runs the decoder over bytes in memory. Its callbacks take no context, so they work on one
// static stream state: one decoding at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tdlzss10.h"

namespace td::test {

struct StreamState {
  std::span<const uint8_t> input;
  size_t position = 0;
  size_t sourceCalls = 0;
  bool oneByteCalls = true;  // every source and sink call moved exactly one byte
  std::vector<uint8_t> output;
};

inline StreamState& Stream() {
  static StreamState state;
  return state;
}

inline void SpanSource(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  auto& s = Stream();
  ++s.sourceCalls;
  if (wanted != 1) s.oneByteCalls = false;
  got = 0;
  if (s.position < s.input.size()) {
    buffer[0] = s.input[s.position++];
    got = 1;
  }
}

inline void VectorSink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  auto& s = Stream();
  if (count != 1) s.oneByteCalls = false;
  s.output.insert(s.output.end(), bytes, bytes + count);
  taken = count;
}

// Points SpanSource at `input` and empties the output.
inline void ResetStream(std::span<const uint8_t> input) {
  Stream() = StreamState{};
  Stream().input = input;
}

using DecodeFunction = int32_t (*)(ByteSource, ByteSink);

struct Decoded {
  std::vector<uint8_t> bytes;
  int32_t count = 0;
  size_t sourceCalls = 0;
  bool oneByteCalls = true;
};

inline Decoded Decode(DecodeFunction decode, std::span<const uint8_t> input) {
  ResetStream(input);
  const int32_t count = decode(SpanSource, VectorSink);
  auto& s = Stream();
  return {std::move(s.output), count, s.sourceCalls, s.oneByteCalls};
}

// Bytes from a text of '0' and '1' (other characters ignored), first bit most significant,
// the last byte filled with zeros.
inline std::vector<uint8_t> BitsToBytes(std::string_view bits) {
  std::vector<uint8_t> bytes;
  int used = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    if (used % 8 == 0) bytes.push_back(0);
    if (c == '1') bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80 >> (used % 8)));
    ++used;
  }
  return bytes;
}

}  // namespace td::test
