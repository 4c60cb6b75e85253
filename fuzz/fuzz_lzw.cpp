// Fuzz target: the older compression's decoder. With byte 0 even, the rest is a stream: it
// decodes within the decoder's promises (the count it returns is what it appended; a limit of
// half the output gives the output's start, less than one string short of the limit), and a "td"
// image of it unwraps to the header and exactly those bytes.
// With byte 0 odd, the rest is first coded by the test encoder, in blocks of 1 + byte 0 codes,
// and must decode to itself.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "ImageSteps.h"
#include "LzwEncoder.h"
#include "tdlzw.h"

namespace {

using td::fuzz::Check;

std::vector<uint8_t> Decode(std::span<const uint8_t> stream, size_t limit = td::LzwOutputLimit) {
  std::vector<uint8_t> output;
  const size_t count = td::LzwDecodeUpTo(stream, output, limit);
  Check(count == output.size() && count <= limit);
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 1) {
    Check(Decode(td::test::LzwEncode(rest, 1 + data[0])) == std::vector<uint8_t>(rest.begin(), rest.end()));
    return 0;
  }
  const std::vector<uint8_t> decoded = Decode(rest);
  td::fuzz::Outcome(std::to_string(decoded.size()) + " bytes, crc " + std::to_string(td::Crc16(decoded)));
  const size_t limit = decoded.size() / 2;
  const std::vector<uint8_t> cut = Decode(rest, limit);
  Check(cut.size() + td::LzwMaxStringLength > limit && std::equal(cut.begin(), cut.end(), decoded.begin()));

  // A header of version 0x0B, which selects the older decoder, followed by the stream.
  constexpr std::array<uint8_t, td::ImageHeaderSize> header{'t', 'd', 0, 0, 0x0B, 0, 4, 0, 0, 2, 0, 0};
  std::vector<uint8_t> file(td::ImageHeaderSize + rest.size());
  std::copy(header.begin(), header.end(), file.begin());
  std::copy(rest.begin(), rest.end(), file.begin() + td::ImageHeaderSize);
  td::UnwrapPackedImage(file);
  Check(file.size() == td::ImageHeaderSize + decoded.size() &&
        std::equal(decoded.begin(), decoded.end(), file.begin() + td::ImageHeaderSize));
  return 0;
}
