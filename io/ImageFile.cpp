// Reading a whole file, loading an image file into a raw image, and saving bytes to a file.
#include "ImageFile.h"

#include <array>
#include <cstdint>
#include <limits>
#include <new>

#include "Platform.h"
#include "StandardStreams.h"

namespace td {
namespace {

// A failed file operation: ImageFileError, and the system's reason for it where it is wanted.
ImageError FileFailed(platform::SystemReason* reason) {
  if (reason) *reason = platform::LastSystemFailure();
  return ImageFileError;
}

}  // namespace

ImageError ReadWholeFile(const std::string& fileName, ByteBuffer& buffer, uint64_t largest, const SizeCheck& checkSize,
                         platform::SystemReason* reason) {
  // The last file's bytes go before this one's are allocated.
  buffer.clear();
  buffer.shrink_to_fit();
  platform::ClearSystemFailure();
  auto file = IsStandardStream(fileName) ? platform::OpenStandardInput() : platform::OpenInputFile(fileName);
  if (!file) return FileFailed(reason);
  file->KeepStreamUpTo(largest);
  const int64_t size = file->Size();
  if (size < 0) return FileFailed(reason);
  // An empty file is no image and no raw disk, whatever is asked of it.
  if (size == 0) return ImageEmpty;
  if (ImageError refused = checkSize(size); refused != ImageOk) return refused;
  // A 32-bit process cannot even ask for a buffer beyond its address space.
  if (static_cast<uint64_t>(size) > std::numeric_limits<size_t>::max()) return ImageNoMemory;
  try {
    buffer.resize(static_cast<size_t>(size));  // unwritten until the read fills it
  } catch (const std::bad_alloc&) {
    return ImageNoMemory;
  }
  platform::ClearSystemFailure();
  const size_t got = file->Read(buffer);
  if (got == 0) {
    buffer.clear();
    return FileFailed(reason);
  }
  buffer.resize(got);  // keep only what the read delivered: no unwritten byte is ever looked at
  return ImageOk;
}

bool IsTeleDiskImageFile(const std::string& fileName) {
  if (IsStandardStream(fileName) || platform::KindOf(fileName) != platform::FileKind::Regular) return false;
  auto file = platform::OpenInputFile(fileName);
  std::array<uint8_t, ImageHeaderSize> header{};
  return file && file->Read(header) == header.size() && IsTeleDiskHeader(header);
}

ImageError LoadImage(const std::string& fileName, ImageInfo& info, RawImage& raw, unsigned flags,
                     const LoadOptions& options, platform::SystemReason* reason) {
  // The last image goes before the file is read.
  raw = RawImage();
  const auto imageSize = [](int64_t size) { return size > INT32_MAX ? ImageNoMemory : ImageOk; };
  ByteBuffer fileBytes;
  if (ImageError error = ReadWholeFile(fileName, fileBytes, INT32_MAX, imageSize, reason); error != ImageOk) {
    return error;
  }
  return LoadImageBytes(std::move(fileBytes), info, raw, flags, options);
}

namespace {

std::unique_ptr<platform::OutputFile> OpenOutput(const std::string& fileName, platform::Flush flush) {
  platform::ClearSystemFailure();
  return IsStandardStream(fileName) ? platform::OpenStandardOutput(flush) : platform::CreateOutputFile(fileName, flush);
}

// Writes the raw image in raw order, batch by batch, as its reader hands it out.
bool WriteRawImage(platform::OutputFile& file, const RawImage& raw) {
  RawImageReader reader(raw);
  std::vector<platform::OutputPart> parts;
  for (auto runs = reader.Next(); !runs.empty(); runs = reader.Next()) {
    parts.clear();
    for (const RawRun& run : runs) parts.push_back({run.bytes, run.size});
    if (!file.WriteParts(parts)) return false;
  }
  return true;
}

}  // namespace

StagedSave::StagedSave(std::span<const uint8_t> data, const std::string& fileName, platform::Flush flush)
    : file_(OpenOutput(fileName, flush)) {
  Stage(file_ && file_->Write(data));
}

StagedSave::StagedSave(const RawImage& raw, const std::string& fileName, platform::Flush flush)
    : file_(OpenOutput(fileName, flush)) {
  Stage(file_ && WriteRawImage(*file_, raw));
}

void StagedSave::Stage(bool written) {
  if (written && file_->Prepare()) {
    staged_ = ImageOk;
  } else {
    reason_ = platform::LastSystemFailure();
  }
}

StagedSave::~StagedSave() = default;

ImageError StagedSave::Commit() {
  if (staged_ != ImageOk) return ImageFileError;
  platform::ClearSystemFailure();
  if (!file_->Commit()) {
    reason_ = platform::LastSystemFailure();
    return ImageFileError;
  }
  return ImageOk;
}

namespace {

template <class Data>
ImageError SaveStaged(const Data& data, const std::string& fileName, platform::Flush flush,
                      platform::SystemReason* reason) {
  StagedSave save(data, fileName, flush);
  const ImageError result = save.Commit();
  if (result != ImageOk && reason) *reason = save.reason();
  return result;
}

}  // namespace

ImageError SaveFile(std::span<const uint8_t> data, const std::string& fileName, platform::Flush flush,
                    platform::SystemReason* reason) {
  return SaveStaged(data, fileName, flush, reason);
}

ImageError SaveFile(const RawImage& raw, const std::string& fileName, platform::Flush flush,
                    platform::SystemReason* reason) {
  return SaveStaged(raw, fileName, flush, reason);
}

}  // namespace td
