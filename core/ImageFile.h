// The image core's file operations: reading an image file, loading it, saving a raw image.
// They wrap the in-memory operations of TeleDisk10.h around the platform's files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "UTypes.h"

namespace td {

// Reads a whole image file, then CheckImageBytes: with a "td" signature the image is unwrapped into
// its plain form unless LoadKeepPacked (or LoadRawOnly) is given. On error `buffer` is left empty.
ImageError ReadImageFile(const std::string& fileName, std::vector<uint8_t>& buffer, unsigned flags);

// Reads the file and loads its bytes with LoadImageBytes; `raw` as there.
ImageError LoadImage(const std::string& fileName, ImageInfo& info, std::vector<uint8_t>& raw, unsigned flags);

// Writes `data` to `fileName` through a temporary file renamed over the target when complete,
// so a failure never leaves a partial or damaged file behind.
ImageError SaveRawImage(std::span<const uint8_t> data, const std::string& fileName);

}  // namespace td
