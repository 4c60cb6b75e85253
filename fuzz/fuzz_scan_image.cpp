// Fuzz target: any bytes given to the two scan passes stay in bounds and end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TeleDisk10.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> image(data, size);
  for (unsigned flags : {0u, unsigned(td::LoadCheckCrc)}) {
    td::ImageInfo info;
    if (td::ScanGeometry(image, info, flags) != td::ImageOk) continue;
    if (info.imageSize > (64u << 20)) continue;  // keep memory bounded
    std::vector<uint8_t> raw(info.imageSize);
    (void)td::ScanImage(image, std::span<uint8_t>(raw), info, flags);
  }
  return 0;
}
