// What the decoders and the image layer share: the decoders' byte callbacks and the image errors.
#pragma once

#include <cstdint>

namespace td {

// Decoder input: fills `buffer` with up to `wanted` bytes and reports how many in `got`;
// 0 means the input is exhausted.
using ByteSource = void (*)(uint8_t* buffer, uint16_t wanted, uint16_t& got);
// Decoder output: takes `count` bytes and reports how many were taken in `taken`.
using ByteSink = void (*)(const uint8_t* bytes, uint16_t count, uint16_t& taken);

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
};
using enum ImageError;

}  // namespace td
