// The state shared by the unwrapping's source and sink for the duration of one unwrapping.
// The decoder's callbacks take no context, so there is one such state.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "UTypes.h"

namespace td {

constexpr int32_t PlainGrowthStep = 8192;
// The longest plain image: the last capacity step below 2^31. The format's 32-bit offsets and
// sizes describe nothing longer, so a stream that decodes further is taken as ending there.
constexpr int32_t MaxPlainLength = INT32_MAX - PlainGrowthStep + 1;

struct UnwrapState {
  std::span<const uint8_t> packedBuffer;  // the whole packed file
  int32_t readPosition = 0;               // next packed byte to deliver
  std::vector<uint8_t> plainBuffer;       // the plain image being built
  int32_t plainCapacity = 0;              // grows in steps of PlainGrowthStep
  int32_t plainLength = 0;                // bytes of plainBuffer in use
  int32_t plainLimit = MaxPlainLength;    // the capacity never passes it; tests set it lower
};

// The shared state, for tests that need a limit too large to reach (plainLimit).
UnwrapState& CurrentUnwrapState();

// The unwrapping with `decode` called on the two adapters as plain function pointers, the way
// the decoder's interface describes it; UnwrapPackedImage gives the same result faster.
void UnwrapPackedImageWith(std::vector<uint8_t>& fileBuffer, int32_t (*decode)(ByteSource, ByteSink));

}  // namespace td
