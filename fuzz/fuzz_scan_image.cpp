// Fuzz target: any bytes, plain or with advanced compression, given to the unwrapping and the
// two scan passes stay in bounds and end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TeleDisk10.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (size >= td::ImageHeaderSize && data[0] == 't' && data[1] == 'd') td::UnwrapPackedImage(image);
  for (unsigned flags : {0u, unsigned(td::LoadCheckCrc)}) {
    td::ImageInfo info;
    if (td::ScanGeometry(image, info, flags) != td::ImageOk) continue;
    if (info.imageSize > (64u << 20)) continue;  // keep memory bounded
    std::vector<uint8_t> raw(info.imageSize);
    (void)td::ScanImage(image, std::span<uint8_t>(raw), info, flags);
  }
  return 0;
}
