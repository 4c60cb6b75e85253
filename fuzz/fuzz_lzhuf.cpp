// Fuzz target: any stream decodes to the same bytes and count with the fast loop and with the
// step-by-step reference loop, behind an output that already holds a few bytes and up to a
// limit, both taken from the input's first bytes; and a "td" image of the stream unwraps to the
// same plain image through the shipped unwrapping and through the reference loop.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "FuzzTarget.h"
#include "ImageSteps.h"
#include "tdlzss10.h"

namespace {

using td::fuzz::Check;

struct Result {
  std::vector<uint8_t> bytes;
  size_t count;
};

Result Run(td::StreamDecoder decode, std::span<const uint8_t> stream, size_t prefix, size_t limit) {
  std::vector<uint8_t> output(prefix, 0xAA);
  const size_t count = decode(stream, output, limit);
  Check(output.size() == std::max(prefix, std::min(output.size(), limit)));
  Check(std::all_of(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(prefix),
                    [](uint8_t b) { return b == 0xAA; }));
  return {output, count};
}

void CheckSameDecoding(std::span<const uint8_t> stream, size_t prefix, size_t limit) {
  const Result fast = Run(td::LzhufDecodeUpTo, stream, prefix, limit);
  const Result reference = Run(td::LzhufDecodeReference, stream, prefix, limit);
  Check(fast.bytes == reference.bytes && fast.count == reference.count && fast.count + prefix == fast.bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> stream(data, size);
  CheckSameDecoding(stream, 0, std::numeric_limits<size_t>::max());
  // Byte 0 gives the bytes already in the output (0..15), bytes 1 and 2 a limit of the output.
  if (size >= 3) CheckSameDecoding(stream, data[0] % 16, size_t{data[1]} << 8 | data[2]);

  std::vector<uint8_t> file(size + 12);
  const uint8_t header[12] = {'t', 'd', 0, 0, 0x15, 0, 4, 0, 0, 2, 0, 0};
  std::memcpy(file.data(), header, sizeof header);
  if (size > 0) std::memcpy(file.data() + 12, data, size);
  std::vector<uint8_t> referenceFile = file;
  td::UnwrapPackedImage(file);
  td::UnwrapPackedImageWith(referenceFile, td::LzhufDecodeReference);
  Check(file == referenceFile);
  return 0;
}
