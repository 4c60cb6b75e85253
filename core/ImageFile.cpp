// Reading an image file, loading it into a raw image, and saving a raw image.
#include <cstdint>
#include <new>

#include "Platform.h"
#include "TeleDisk10.h"

namespace td {

ImageError ReadImageFile(const std::string& fileName, std::vector<uint8_t>& buffer, unsigned flags) {
  buffer.clear();
  auto file = platform::OpenInputFile(fileName);
  if (!file) return ImageFileError;
  const int64_t size = file->Size();
  if (size < 0) return ImageFileError;
  if (size == 0 || size > INT32_MAX) return ImageNoMemory;
  try {
    buffer.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return ImageNoMemory;
  }
  const size_t got = file->Read(buffer);
  file.reset();
  if (got == 0) {
    FreeImageData(buffer);
    return ImageFileError;
  }
  buffer.resize(got);  // keep only what the read delivered

  if (flags & LoadRawOnly) return ImageOk;
  if (buffer.size() >= 2 && buffer[0] == PlainSignature[0] && buffer[1] == PlainSignature[1]) return ImageOk;
  if (buffer.size() >= 2 && buffer[0] == PackedSignature[0] && buffer[1] == PackedSignature[1]) {
    if (flags & LoadKeepPacked) return ImageOk;
    if (buffer.size() < ImageHeaderSize) {
      FreeImageData(buffer);
      return ImageBadSignature;
    }
    UnwrapPackedImage(buffer);
    return ImageOk;
  }
  FreeImageData(buffer);
  return ImageBadSignature;
}

ImageError LoadImage(const std::string& fileName, ImageInfo& info, std::vector<uint8_t>& raw,
                     unsigned flags) {
  FreeImageData(raw);
  std::vector<uint8_t> image;
  if (ImageError error = ReadImageFile(fileName, image, flags); error != ImageOk) return error;
  if (ImageError error = ScanGeometry(image, info, flags); error != ImageOk) return error;
  if (info.imageSize == 0) return ImageOk;  // nothing to place
  raw.assign(info.imageSize, 0);
  return ScanImage(image, std::span<uint8_t>(raw), info, flags);
}

ImageError SaveRawImage(std::span<const uint8_t> data, const std::string& fileName) {
  auto file = platform::CreateOutputFile(fileName);
  if (!file) return ImageFileError;
  if (!file->Write(data) || !file->Commit()) return ImageFileError;
  return ImageOk;
}

void FreeImageData(std::vector<uint8_t>& buffer) { std::vector<uint8_t>().swap(buffer); }

}  // namespace td
