// Decoding of one sector's data block; every write stops at the end of the destination.
#include <algorithm>
#include <cstring>

#include "ByteIo.h"
#include "ImageSteps.h"

namespace td {
namespace {

// Writes `pattern` `count` times from `written` on, as far as the destination reaches: the
// pattern once, then the bytes written so far doubled until the run is complete.
void Repeat(std::span<const uint8_t> pattern, unsigned count, std::span<uint8_t> destination, size_t& written) {
  const size_t total = std::min(pattern.size() * count, destination.size() - written);
  if (total == 0) return;
  uint8_t* out = destination.data() + written;
  size_t filled = std::min(pattern.size(), total);
  std::memcpy(out, pattern.data(), filled);
  while (filled < total) {
    const size_t n = std::min(filled, total - filled);
    std::memcpy(out + filled, out, n);  // `filled` is a whole number of patterns
    filled += n;
  }
  written += total;
}

ImageError DecodeRuns(std::span<const uint8_t> block, std::span<uint8_t> destination) {
  ByteReader reader(block, 1);
  size_t written = 0;
  while (!reader.atEnd()) {
    auto record = reader.take(2);
    if (!record) return ImageBadEncoding;
    const uint8_t kind = (*record)[0];
    const uint8_t count = (*record)[1];
    if (kind == 0) {
      auto literal = reader.take(count);
      if (!literal) return ImageBadEncoding;
      Repeat(*literal, 1, destination, written);
    } else if (kind >= 5) {
      return ImageBadRunLength;
    } else {
      auto pattern = reader.take(size_t{1} << kind);
      if (!pattern) return ImageBadEncoding;
      Repeat(*pattern, count, destination, written);
    }
  }
  return ImageOk;
}

}  // namespace

ImageError DecodeSectorBlock(std::span<const uint8_t> block, std::span<uint8_t> destination) {
  if (block.empty()) return ImageBadEncoding;  // no room even for the encoding byte
  size_t written = 0;
  switch (block[0]) {
    case EncodingRaw: Repeat(block.subspan(1), 1, destination, written); return ImageOk;
    case EncodingRepeat:
      if (block.size() < RepeatBlockLength) return ImageBadEncoding;
      Repeat(block.subspan(3, 2), GetLe16(block, 1), destination, written);
      return ImageOk;
    case EncodingRuns: return DecodeRuns(block, destination);
    default: return ImageBadEncoding;
  }
}

}  // namespace td
