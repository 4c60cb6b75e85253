// The fast decoding loop with plain function-pointer callbacks.
#include "tdlzss10Loop.h"

namespace td {

int32_t LzhufDecode(ByteSource source, ByteSink sink) { return LzhufDecodeWith(source, sink); }

}  // namespace td
