// Writes a large disk into FOLDER, for the memory and time of whole processes on big images:
// large.img (raw), large-plain.td0 and large-adv.td0 (LZHUF), 2 sides x 98 cylinders x 64 sectors
// of 16 KB (205,520,896 bytes). Its sectors repeat the generated 1.44M disk's bytes.
#include <cstdio>
#include <fstream>

#include "BenchInputs.h"
#include "ImageBuilder.h"
#include "LzhufEncoder.h"

namespace {

constexpr td::test::Geometry Large{2, 98, 64, 7};

bool WriteFile(const std::filesystem::path& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", name.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t>& small = td::bench::Generated144().raw;
  std::vector<uint8_t> raw(Large.imageSize());
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = small[i % small.size()];
  const auto byteOf = [&raw](int c, int h, int s, int i) {
    const size_t sector = static_cast<size_t>((c * Large.heads + h) * Large.sectors + s - 1);
    return raw[sector * static_cast<size_t>(Large.sectorSize()) + static_cast<size_t>(i)];
  };
  const std::vector<uint8_t> plain =
      td::test::ImageBuilder(2).tracks(Large, byteOf, td::test::Blocks::Packed).end().build();
  if (!WriteFile(folder / "large.img", raw) || !WriteFile(folder / "large-plain.td0", plain)) return 1;
  return WriteFile(folder / "large-adv.td0", td::test::MakePackedImage(plain)) ? 0 : 1;
}
