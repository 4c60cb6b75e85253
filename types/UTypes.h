// What the layers above share: the image errors.
#pragma once

#include <cstdint>

namespace td {

enum class ImageError : int {
  ImageOk = 0,
  ImagePacked = 1,
  ImageBadSignature = 2,
  ImageBadCrc = 3,
  ImageBadSectorHeader = 4,
  ImageBadEncoding = 5,
  ImageBadRunLength = 6,
  ImageFileError = 7,
  ImageNoMemory = 8,
  ImageEmpty = 9,       // the input holds no byte at all
  ImageTruncated = 10,  // the file ends inside a track's sector records
  ImageWrongSize = 11,  // a file's size is not the one its reader needs (ReadWholeFile's size check)
};
using enum ImageError;

}  // namespace td
