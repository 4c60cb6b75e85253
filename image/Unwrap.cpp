// Unwrapping of an advanced-compression image held in memory into its plain form.
#include <algorithm>
#include <new>

#include "ImageSteps.h"
#include "tdlzss10.h"
#include "tdlzw.h"

namespace td {

namespace {

// The plain image's start: the packed header with the signature "TD" and its CRC made anew. Room
// is reserved for a plain image of up to four times the packed one, so that the buffer seldom
// moves; its pages past what is written are never touched. Without that much memory it grows as
// needed.
std::vector<uint8_t> PlainHeader(std::span<const uint8_t> fileBuffer) {
  ImageHeader header = ParseImageHeader(fileBuffer.first<ImageHeaderSize>());
  header.signature = PlainSignature;
  header.crc = HeaderCrc(header);
  const auto headerBytes = ToBytes(header);
  std::vector<uint8_t> plain;
  try {
    plain.reserve(std::min(4 * fileBuffer.size(), size_t{MaxPlainLength}));
  } catch (const std::bad_alloc&) {
  }
  plain.assign(headerBytes.begin(), headerBytes.end());
  return plain;
}

// The plain buffer is not shrunk to its length: that would copy it, and its unwritten capacity
// holds no memory.
std::vector<uint8_t> Unwrapped(std::span<const uint8_t> file, StreamDecoder decode, size_t plainLimit) {
  std::vector<uint8_t> plain = PlainHeader(file);
  decode(file.subspan(ImageHeaderSize), plain, std::min(plainLimit, size_t{MaxPlainLength}));
  return plain;
}

}  // namespace

std::vector<uint8_t> UnwrappedImage(std::span<const uint8_t> file, size_t plainLimit) {
  const bool older = file[4] < FirstLzhufVersion;
  return Unwrapped(file, older ? LzwDecodeUpTo : LzhufDecodeUpTo, plainLimit);
}

void UnwrapPackedImage(std::vector<uint8_t>& fileBuffer, size_t plainLimit) {
  fileBuffer = UnwrappedImage(fileBuffer, plainLimit);
}

void UnwrapPackedImageWith(std::vector<uint8_t>& fileBuffer, StreamDecoder decode, size_t plainLimit) {
  fileBuffer = Unwrapped(fileBuffer, decode, plainLimit);
}

}  // namespace td
