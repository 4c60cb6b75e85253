// Writes the project's sample TeleDisk image: a small 360K-style disk with a comment, whose
// sectors hold recognisable text, so a conversion can be tried without a real image.
#include <cstdio>
#include <string>

#include "ImageBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT.td0\n");
    return 2;
  }
  using namespace td::test;
  const Geometry geometry{2, 40, 9, 2};
  const std::string label = "Sample disk: cylinder C head H sector S. ";
  auto fill = [&](int cylinder, int head, int sector, int index) -> uint8_t {
    char c = label[size_t(index) % label.size()];
    if (c == 'C') c = char('0' + cylinder % 10);
    if (c == 'H') c = char('0' + head);
    if (c == 'S') c = char('0' + sector);
    return static_cast<uint8_t>(c);
  };
  const std::string text = std::string("Sample image") + '\0' + "made by make_sample" + '\0';
  const auto bytes = ImageBuilder(2)
                         .comment({0, static_cast<uint16_t>(text.size()), 126, 11, 21, 12, 30, 0},
                                  std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
                         .tracks(geometry, fill)
                         .end()
                         .build();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
