// The one walk over a plain image's records, for any visitor.
#include "RecordWalk.h"

namespace td {

ImageError WalkRecords(std::span<const uint8_t> image, unsigned flags, RecordVisitor& visitor) {
  return WalkRecordsWith(image, flags, visitor);
}

}  // namespace td
