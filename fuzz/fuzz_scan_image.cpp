// Fuzz target: any bytes, plain or with advanced compression, loaded from memory as a file's bytes
// with and without CRC checks, stay in bounds and end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TeleDisk10.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (td::CheckImageBytes(image, 0) != td::ImageOk) return 0;
  // Keep memory bounded: skip images whose raw image would be large.
  td::ImageInfo info;
  if (td::ScanGeometry(image, info, 0) == td::ImageOk && info.imageSize > (64u << 20)) return 0;
  for (unsigned flags : {0u, unsigned(td::LoadCheckCrc)}) {
    std::vector<uint8_t> raw;
    (void)td::LoadImageBytes(image, info, raw, flags);
  }
  return 0;
}
