// Fuzz target: a raw image of a fuzzer-chosen geometry and contents, written as a plain image in
// memory and loaded back with CRC checks, gives the same raw image, and so does the same image
// packed with advanced compression, whose plain form is the plain image byte for byte; the writer
// refuses exactly the layouts that would not read back. Byte 0 is the heads, bytes 1..2 the cylinders (signed,
// little-endian), byte 3 the sectors per track, byte 4 the size code; the rest starts the raw
// image and zeros fill it up, so its sectors mix all kinds of contents.
#include <algorithm>
#include <string>
#include <vector>

#include "ByteIo.h"
#include "FuzzTarget.h"
#include "ImageSteps.h"
#include "TeleDisk10.h"

namespace {

constexpr int64_t MaxRawSize = int64_t{1} << 17;  // small enough to run fast, large enough for every extreme count

td::PlainImageLayout LayoutOf(const uint8_t* data) {
  td::PlainImageLayout layout;
  layout.header.signature = td::PlainSignature;
  layout.header.version = td::ImageVersion;
  layout.header.sides = data[0];
  layout.cylinders = static_cast<int16_t>(td::GetLe16({data, 3}, 1));
  layout.sectorCount = data[3];
  layout.sizeCode = data[4] & 15;
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t LayoutBytes = 5;
  if (size < LayoutBytes) return 0;
  const td::PlainImageLayout layout = LayoutOf(data);
  const int64_t rawSize = std::max<int64_t>(td::RawImageSize(layout), 0);
  if (rawSize > MaxRawSize) return 0;
  std::vector<uint8_t> raw(static_cast<size_t>(rawSize), 0);
  std::copy_n(data + LayoutBytes, std::min(raw.size(), size - LayoutBytes), raw.begin());

  const auto image = td::WritePlainImage(layout, raw);
  const bool writable =
      td::RawImageSize(layout) >= 0 && layout.sizeCode <= td::MaxWrittenSizeCode && td::LayoutReadsBack(layout);
  td::fuzz::Check(image.has_value() == writable);
  if (!image) {
    td::fuzz::Outcome("refused");
    return 0;
  }
  td::fuzz::Outcome("written: " + std::to_string(image->size()) + " bytes for " + std::to_string(raw.size()));
  td::ImageInfo info;
  std::vector<uint8_t> back;
  td::fuzz::Check(td::LoadImageBytes(*image, info, back, td::LoadCheckCrc) == td::ImageOk);
  td::fuzz::Check(back == raw);

  const auto packed = td::PackPlainImage(*image);
  td::fuzz::Check(packed.has_value());
  std::vector<uint8_t> unwrapped = *packed;
  td::UnwrapPackedImage(unwrapped);
  td::fuzz::Check(unwrapped == *image);
  std::vector<uint8_t> packedBack;
  td::fuzz::Check(td::LoadImageBytes(*packed, info, packedBack, td::LoadCheckCrc) == td::ImageOk);
  td::fuzz::Check(packedBack == raw);
  return 0;
}
