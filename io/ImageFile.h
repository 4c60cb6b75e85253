// The image core's file operations: reading a whole file, loading an image file, saving bytes.
// They wrap the in-memory operations of TeleDisk10.h around the platform's files; both programs
// read and save through them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ByteBuffer.h"
#include "Platform.h"
#include "TeleDisk10.h"

namespace td {

// Decides on a file's measured size before anything is read: ImageOk to read it, or the error
// that ends the read.
using SizeCheck = std::function<ImageError(int64_t size)>;

// Reads a whole file into `buffer`: opens it, measures it, hands a size above 0 to `checkSize`,
// then reads it with one read into a buffer of that size, not zeroed first. A read that delivers
// fewer bytes keeps what it delivered, and the buffer is cut to it. An input that cannot seek (a pipe) is read to its
// end to be measured, but only its first `largest` bytes are kept: the check must refuse a longer one. Errors, in this
// order: ImageFileError (cannot open or measure), ImageEmpty (empty), what `checkSize`
// returns, ImageNoMemory (no memory for it), ImageFileError (nothing read). On error `buffer` is
// left empty. With ImageFileError, `reason` (when given) gets the system's reason for it, empty
// when the system gave none; every file operation below takes one the same way.
ImageError ReadWholeFile(const std::string& fileName, ByteBuffer& buffer, uint64_t largest, const SizeCheck& checkSize,
                         platform::SystemReason* reason = nullptr);

// Whether the name is a regular file that starts with a TeleDisk image header (IsTeleDiskHeader):
// an image that no raw or IMD output may replace. Only the header is read.
bool IsTeleDiskImageFile(const std::string& fileName);

// Reads the whole file (at most INT32_MAX bytes, else ImageNoMemory) and loads its bytes with
// LoadImageBytes; `raw` and `options` as there. The errors of ReadWholeFile come first.
ImageError LoadImage(const std::string& fileName, ImageInfo& info, RawImage& raw, unsigned flags,
                     const LoadOptions& options = {}, platform::SystemReason* reason = nullptr);

// A save in two phases, for a run that has more to do before its output may replace the target:
// the data written in full and checked (through a temporary file beside a regular target, in place
// to a stream or a device), then Commit, which replaces the target. Destroyed without Commit, it
// leaves the target as it was. `flush` as for SaveFile.
class StagedSave {
 public:
  StagedSave(std::span<const uint8_t> data, const std::string& fileName,
             platform::Flush flush = platform::Flush::WhenReplacing);
  // A raw image, written as SaveFile writes one.
  StagedSave(const RawImage& raw, const std::string& fileName, platform::Flush flush = platform::Flush::WhenReplacing);
  ~StagedSave();
  StagedSave(const StagedSave&) = delete;
  StagedSave& operator=(const StagedSave&) = delete;
  // Whether the data went: ImageOk, or ImageFileError.
  ImageError staged() const { return staged_; }
  // Replaces the target; ImageFileError when the data did not go or the rename failed.
  ImageError Commit();
  // After an ImageFileError, the system's reason for it; empty when it gave none.
  const platform::SystemReason& reason() const { return reason_; }

 private:
  void Stage(bool written);

  std::unique_ptr<platform::OutputFile> file_;
  ImageError staged_ = ImageFileError;
  platform::SystemReason reason_;
};

// Writes `data` to `fileName` through a temporary file renamed over the target when complete,
// so a failure never leaves a partial or damaged file behind (ImageFileError). `flush` says when
// the save waits for the disk: where it replaces a file, or always (--sync).
ImageError SaveFile(std::span<const uint8_t> data, const std::string& fileName,
                    platform::Flush flush = platform::Flush::WhenReplacing, platform::SystemReason* reason = nullptr);
// The same for a raw image, written in raw order from where its sectors lie: no buffer holds it
// whole, and the slots no sector filled are runs of zeros (a hole in a new file where the file
// system allows one).
ImageError SaveFile(const RawImage& raw, const std::string& fileName,
                    platform::Flush flush = platform::Flush::WhenReplacing, platform::SystemReason* reason = nullptr);

}  // namespace td
