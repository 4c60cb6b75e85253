// Fuzz target: the older compression's decoder. With byte 0 even, the rest is a stream: it
// decodes within the decoder's promises (pieces of at most LzwSinkPiece bytes, the count it
// returns handed over), and a "td" image of it unwraps to the header and exactly those bytes.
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

// The callbacks take no context: one input and one output for the decoding under way.
std::span<const uint8_t> input;
std::vector<uint8_t> output;

void Source(uint8_t* buffer, uint16_t wanted, uint16_t& got) {
  got = static_cast<uint16_t>(std::min<size_t>(wanted, input.size()));
  std::copy_n(input.begin(), got, buffer);
  input = input.subspan(got);
}

void Sink(const uint8_t* bytes, uint16_t count, uint16_t& taken) {
  Check(count > 0 && count <= td::LzwSinkPiece);
  output.insert(output.end(), bytes, bytes + count);
  taken = count;
}

std::vector<uint8_t> Decode(std::span<const uint8_t> stream) {
  input = stream;
  output.clear();
  const int32_t count = td::LzwDecode(Source, Sink);
  Check(count >= 0 && static_cast<size_t>(count) == output.size());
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
