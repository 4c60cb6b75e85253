// Fuzz target: any data block decodes into a sector-sized buffer exactly as a plain decoding
// without any bound would, cut at the buffer's end, with the same result, and nothing is
// written outside the buffer. Byte 0 picks the sector size (128 << 0..7); the rest is the block.
#include <algorithm>
#include <string>
#include <vector>

#include "ByteIo.h"
#include "FuzzTarget.h"
#include "ImageSteps.h"

namespace {

using td::ImageError;

struct Decoded {
  ImageError result = td::ImageOk;
  std::vector<uint8_t> bytes;
};

// Decoded bytes past this many are never compared, so the reference stops producing them.
size_t compared = 0;

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes, size_t times) {
  for (size_t i = 0; i < times && out.size() < compared; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
}

// Encoding 2: records of kind and count; kind 0 copies count bytes, kinds 1..4 repeat a pattern
// of 2^kind bytes count times. A record cut by the block's end is a bad encoding.
Decoded DecodeRuns(std::span<const uint8_t> block) {
  Decoded decoded;
  size_t at = 1;
  while (at < block.size()) {
    if (block.size() - at < 2) return {td::ImageBadEncoding, decoded.bytes};
    const unsigned kind = block[at];
    const unsigned count = block[at + 1];
    at += 2;
    if (kind >= 5) return {td::ImageBadRunLength, decoded.bytes};
    const size_t length = kind == 0 ? count : size_t{1} << kind;
    if (block.size() - at < length) return {td::ImageBadEncoding, decoded.bytes};
    Append(decoded.bytes, block.subspan(at, length), kind == 0 ? 1 : count);
    at += length;
  }
  return decoded;
}

// The block decoded into a growing buffer, as plainly as the format reads (records after the
// first `compared` bytes are still read, so their errors count).
Decoded DecodeUnbounded(std::span<const uint8_t> block) {
  if (block.empty()) return {td::ImageBadEncoding, {}};
  Decoded decoded;
  switch (block[0]) {
    case td::EncodingRaw: Append(decoded.bytes, block.subspan(1), 1); return decoded;
    case td::EncodingRepeat:
      if (block.size() < 5) return {td::ImageBadEncoding, {}};
      Append(decoded.bytes, block.subspan(3, 2), td::GetLe16(block, 1));
      return decoded;
    case td::EncodingRuns: return DecodeRuns(block);
    default: return {td::ImageBadEncoding, {}};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t sectorSize = size_t{128} << (data[0] & 7);
  compared = sectorSize;
  const std::span<const uint8_t> block(data + 1, size - 1);
  constexpr uint8_t Untouched = 0xA5;
  std::vector<uint8_t> sector(sectorSize, Untouched);  // exactly sized, so a write past it is seen

  const ImageError result = td::DecodeSectorBlock(block, sector);
  const Decoded expected = DecodeUnbounded(block);
  td::fuzz::Check(result == expected.result);
  const size_t written = std::min(sectorSize, expected.bytes.size());
  td::fuzz::Check(std::equal(expected.bytes.begin(), expected.bytes.begin() + static_cast<std::ptrdiff_t>(written),
                             sector.begin()));
  td::fuzz::Check(std::all_of(sector.begin() + static_cast<std::ptrdiff_t>(written), sector.end(),
                              [](uint8_t byte) { return byte == Untouched; }));
  td::fuzz::Outcome("result " + std::to_string(static_cast<int>(result)) + ", " + std::to_string(written) + " of " +
                    std::to_string(sectorSize) + " bytes");
  return 0;
}
