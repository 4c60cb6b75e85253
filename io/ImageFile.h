// The image core's file operations: reading a whole file, loading an image file, saving bytes.
// They wrap the in-memory operations of TeleDisk10.h around the platform's files; both programs
// read and save through them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "Platform.h"
#include "TeleDisk10.h"

namespace td {

// Decides on a file's measured size before anything is read: ImageOk to read it, or the error
// that ends the read.
using SizeCheck = std::function<ImageError(int64_t size)>;

// Reads a whole file into `buffer`: opens it, measures it, hands a size above 0 to `checkSize`,
// then reads it with one read into a buffer of that size. A read that delivers fewer bytes keeps
// what it delivered. An input that cannot seek (a pipe) is read to its end to be measured, but
// only its first `largest` bytes are kept: the check must refuse a longer one. Errors, in this
// order: ImageFileError (cannot open or measure), ImageEmpty (empty), what `checkSize`
// returns, ImageNoMemory (no memory for it), ImageFileError (nothing read). On error `buffer` is
// left empty. With ImageFileError, `reason` (when given) gets the system's reason for it, empty
// when the system gave none; every file operation below takes one the same way.
ImageError ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& buffer, uint64_t largest,
                         const SizeCheck& checkSize, platform::SystemReason* reason = nullptr);

// Whether the name is a regular file that starts with a TeleDisk image header (IsTeleDiskHeader):
// an image that no raw or IMD output may replace. Only the header is read.
bool IsTeleDiskImageFile(const std::string& fileName);

// Reads the whole file (at most INT32_MAX bytes, else ImageNoMemory) and loads its bytes with
// LoadImageBytes; `raw` and `options` as there (the file layer maps the raw image's pages in at
// once). The errors of ReadWholeFile come first.
ImageError LoadImage(const std::string& fileName, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags,
                     const LoadOptions& options = {}, platform::SystemReason* reason = nullptr);

// Writes `data` to `fileName` through a temporary file renamed over the target when complete,
// so a failure never leaves a partial or damaged file behind (ImageFileError). `flush` says when
// the save waits for the disk: where it replaces a file, or always (--sync).
ImageError SaveFile(std::span<const uint8_t> data, const std::string& fileName,
                    platform::Flush flush = platform::Flush::WhenReplacing, platform::SystemReason* reason = nullptr);

}  // namespace td
