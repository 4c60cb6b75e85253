// Unwrapping of advanced-compression images; until the decoder is linked the packed image is
// handed on as it is, so the scan reports it as packed.
#include "TeleDisk10.h"

namespace td {

void UnwrapPackedImage(std::vector<uint8_t>&) {}

}  // namespace td
