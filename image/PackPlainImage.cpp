// A plain image as an advanced-compression image: the header with the "td" signature, then the stream.
#include "ByteIo.h"
#include "TeleDisk10.h"
#include "tdlzss10Encode.h"

namespace td {

std::optional<std::vector<uint8_t>> PackPlainImage(std::span<const uint8_t> plainImage) {
  if (plainImage.size() < ImageHeaderSize) return std::nullopt;
  std::vector<uint8_t> packed(plainImage.begin(), plainImage.begin() + ImageHeaderSize);
  packed[0] = PackedSignature[0];
  packed[1] = PackedSignature[1];
  PutLe16(packed, 10, Crc16(std::span(packed).first(10)));
  // The stream goes straight behind the header: no second copy of it is ever made.
  LzhufEncode(plainImage.subspan(ImageHeaderSize), packed);
  return packed;
}

}  // namespace td
