// Packing of one sector into a data block: one repeated two-byte word, or the bytes unchanged.
#include <algorithm>
#include <cstdint>

#include "ByteIo.h"
#include "ImageSteps.h"

namespace td {
namespace {

constexpr size_t MaxRepeatWords = 0xFFFF;  // the width of the block's word count

// True when every two-byte word of `source` equals word 0 (one pass, every word compared).
bool IsOneWordRepeated(std::span<const uint8_t> source) {
  for (size_t i = 2; i + 1 < source.size(); i += 2) {
    if (source[i] != source[0] || source[i + 1] != source[1]) return false;
  }
  return true;
}

// A repeat block stands for an even number of bytes only, and is not longer than the raw one
// from four bytes on; other sizes are always written raw, so no byte is dropped.
bool CanRepeat(size_t size) { return size >= 4 && size % 2 == 0 && size / 2 <= MaxRepeatWords; }

}  // namespace

// Writes nothing and returns 0 when `destination` is shorter than source.size() + 1 bytes or the
// block length would not fit the result.
int32_t PackSectorBlock(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  const size_t size = source.size();
  if (size >= static_cast<size_t>(INT32_MAX) || destination.size() < size + 1) return 0;
  if (CanRepeat(size) && IsOneWordRepeated(source)) {
    destination[0] = EncodingRepeat;
    PutLe16(destination, 1, static_cast<uint16_t>(size / 2));
    destination[3] = source[0];
    destination[4] = source[1];
    return RepeatBlockLength;
  }
  destination[0] = EncodingRaw;
  std::copy(source.begin(), source.end(), destination.begin() + 1);
  return static_cast<int32_t>(size + 1);
}

}  // namespace td
