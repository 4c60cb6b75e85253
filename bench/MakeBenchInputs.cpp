// Writes the generated 1.44M disk of the benchmarks into FOLDER, for timing whole processes
// without the corpus: fd144.img (raw), fd144-plain.td0, fd144-adv.td0 (LZHUF), fd144-lzw.td0.
#include <cstdio>
#include <fstream>

#include "BenchInputs.h"

// Takes one folder, creates it with any missing parents, and writes the four forms of the
// generated disk there, replacing files of the same names. The table holds pointers into the
// shared disk, which lives until the program ends, so no image is copied. The exit status is 2 for
// a wrong argument count and 1 when a write fails.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const td::bench::GeneratedDisk& disk = td::bench::Generated144();
  const std::pair<const char*, const std::vector<uint8_t>*> files[] = {{"fd144.img", &disk.raw},
                                                                       {"fd144-plain.td0", &disk.plain},
                                                                       {"fd144-adv.td0", &disk.lzhuf},
                                                                       {"fd144-lzw.td0", &disk.lzw}};
  for (const auto& [name, bytes] : files) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // A file that could not be opened ends up here too, since its stream has already failed. Files
    // written earlier stay in the folder.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
      return 1;
    }
  }
  return 0;
}
