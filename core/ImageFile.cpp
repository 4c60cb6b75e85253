// Reading an image file, loading it into a raw image, and saving a raw image.
#include "ImageFile.h"

#include <cstdint>
#include <new>

#include "ImageSteps.h"
#include "Platform.h"

namespace td {

// Moves images between files and memory and reports failures as ImageError. LoadImage reads
// through ReadImageFile and passes the bytes on to LoadImageBytes, while SaveRawImage goes the
// other way. Both readers empty their buffer on entry, so a file that cannot be opened leaves no
// old data in it.
ImageError ReadImageFile(const std::string& fileName, std::vector<uint8_t>& buffer, unsigned flags) {
  buffer.clear();
  auto file = platform::OpenInputFile(fileName);
  if (!file) return ImageFileError;
  const int64_t size = file->Size();
  if (size < 0) return ImageFileError;
  // The upper bound keeps positions in the file within a signed 32-bit integer, the type the
  // unwrapping uses for them. An empty file gets the same error.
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
  return CheckImageBytes(buffer, flags);
}

ImageError LoadImage(const std::string& fileName, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags) {
  FreeImageData(raw);
  std::vector<uint8_t> fileBytes;
  // LoadRawOnly applies to this read alone: the bytes stay packed here, and the caller's `flags`
  // go to LoadImageBytes.
  if (ImageError error = ReadImageFile(fileName, fileBytes, LoadRawOnly); error != ImageOk) return error;
  return LoadImageBytes(std::move(fileBytes), info, raw, flags, platform::PrepareForWriting);
}

ImageError SaveRawImage(std::span<const uint8_t> data, const std::string& fileName) {
  auto file = platform::CreateOutputFile(fileName);
  if (!file) return ImageFileError;
  if (!file->Write(data) || !file->Commit()) return ImageFileError;
  return ImageOk;
}

}  // namespace td
