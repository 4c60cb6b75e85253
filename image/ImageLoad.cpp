// Loading an image held in memory: the signature test, unwrapping, and both scan passes.
#include "ImageSteps.h"

#include <new>
#include <utility>

namespace td {
namespace {

bool HasSignature(std::span<const uint8_t> bytes, const std::array<uint8_t, 2>& signature) {
  return bytes.size() >= 2 && bytes[0] == signature[0] && bytes[1] == signature[1];
}

}  // namespace

ImageError CheckImageBytes(std::vector<uint8_t>& bytes) {
  if (HasSignature(bytes, PlainSignature)) return ImageOk;
  if (!HasSignature(bytes, PackedSignature) || bytes.size() < ImageHeaderSize) return ImageBadSignature;
  UnwrapPackedImage(bytes);
  return ImageOk;
}

ImageFormat FormatOf(const ImageHeader& header) {
  if (header.signature != PackedSignature) return ImageFormat::Plain;
  return header.version >= FirstLzhufVersion ? ImageFormat::Lzhuf : ImageFormat::Lzw;
}

ImageError LoadImageBytes(std::vector<uint8_t> fileBytes, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags,
                          const LoadOptions& options) {
  // The last image's raw bytes go before this one's are allocated.
  raw.clear();
  raw.shrink_to_fit();
  ImageListing* listing = options.listing;
  if (listing != nullptr) {
    *listing = {};
    // A file of another kind has no TeleDisk header to show, whatever its first bytes are.
    if (fileBytes.size() >= ImageHeaderSize) {
      const ImageHeader header = ParseImageHeader(std::span(fileBytes).first<ImageHeaderSize>());
      if (header.signature == PlainSignature || header.signature == PackedSignature) listing->fileHeader = header;
    }
  }
  if (ImageError error = CheckImageBytes(fileBytes); error != ImageOk) return error;
  if (ImageError error = ScanGeometry(fileBytes, info, flags, options.layout); error != ImageOk) return error;
  // A raw image larger than the process can address (a 32-bit one) is memory running out too.
  if (info.imageSize > raw.max_size()) throw std::bad_alloc();
  if (options.prepare != nullptr) {
    raw.reserve(info.imageSize);
    options.prepare(std::span(raw.data(), raw.capacity()));
  }
  // Also without a slot to fill, the placement pass counts the sectors that had none.
  raw.assign(info.imageSize, 0);
  const ImageError result = ScanImage(fileBytes, std::span<uint8_t>(raw), info, flags, options.layout, listing);
  if (result == ImageOk && options.plainImage != nullptr) *options.plainImage = std::move(fileBytes);
  return result;
}

}  // namespace td
