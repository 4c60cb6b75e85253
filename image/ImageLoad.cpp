// Loading an image held in memory: the signature test, unwrapping, and both scan passes.
#include "ImageSteps.h"
#include "RawImageBuilder.h"

#include <utility>

namespace td {
namespace {

bool HasSignature(std::span<const uint8_t> bytes, const std::array<uint8_t, 2>& signature) {
  return bytes.size() >= 2 && bytes[0] == signature[0] && bytes[1] == signature[1];
}

// Keeps a "TD" image and puts a "td" image's plain form in its place; ImageBadSignature otherwise.
// `view` is the bytes' span.
template <class Buffer>
ImageError CheckSignature(Buffer& bytes, std::span<const uint8_t> view) {
  if (HasSignature(view, PlainSignature)) return ImageOk;
  if (!HasSignature(view, PackedSignature) || view.size() < ImageHeaderSize) return ImageBadSignature;
  bytes = UnwrappedImage(view);
  return ImageOk;
}

}  // namespace

ImageError CheckImageBytes(ImageBytes& bytes) { return CheckSignature(bytes, bytes.View()); }

ImageError CheckImageBytes(std::vector<uint8_t>& bytes) { return CheckSignature(bytes, bytes); }

ImageFormat FormatOf(const ImageHeader& header) {
  if (header.signature != PackedSignature) return ImageFormat::Plain;
  return header.version >= FirstLzhufVersion ? ImageFormat::Lzhuf : ImageFormat::Lzw;
}

ImageError LoadImageBytes(ImageBytes fileBytes, ImageInfo& info, RawImage& raw, unsigned flags,
                          const LoadOptions& options) {
  // The last image goes before this one is read.
  raw = RawImage();
  ImageListing* listing = options.listing;
  if (listing != nullptr) {
    *listing = {};
    // A file of another kind has no TeleDisk header to show, whatever its first bytes are.
    if (const std::span<const uint8_t> bytes = fileBytes.View(); bytes.size() >= ImageHeaderSize) {
      const ImageHeader header = ParseImageHeader(bytes.first<ImageHeaderSize>());
      if (header.signature == PlainSignature || header.signature == PackedSignature) listing->fileHeader = header;
    }
  }
  if (ImageError error = CheckImageBytes(fileBytes); error != ImageOk) return error;
  if (ImageError error = ScanGeometry(fileBytes.View(), info, flags, options.layout); error != ImageOk) return error;
  // Also without a slot to fill, the placement pass counts the sectors that had none.
  RawImageBuilder builder(raw, std::move(fileBytes), info);
  const ImageError result = ScanImage(builder.Plain(), &builder, info, flags, options.layout, listing);
  if (result == ImageOk && options.plainImage != nullptr) {
    options.plainImage->assign(builder.Plain().begin(), builder.Plain().end());
  }
  return result;
}

ImageError LoadImageBytes(ImageBytes fileBytes, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags,
                          const LoadOptions& options) {
  raw.clear();
  raw.shrink_to_fit();
  RawImage image;
  const ImageError result = LoadImageBytes(std::move(fileBytes), info, image, flags, options);
  raw = image.Bytes();
  return result;
}

}  // namespace td
