// Writes the generated 1.44M disk of the benchmarks into FOLDER, for timing whole processes
// without the corpus: fd144.img (raw), fd144-plain.td0, fd144-adv.td0 (LZHUF), fd144-lzw.td0.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchInputs.h"

int main(int argc, char** argv) {
  // An argument that looks like an option (--help, -h) is refused rather than taken as a folder
  // name; a folder whose name starts with "-" is given as ./-name.
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "td_bench_inputs_writer");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
    return 1;
  }
  const td::bench::GeneratedDisk& disk = td::bench::Generated144();
  const std::pair<const char*, const std::vector<uint8_t>*> files[] = {{"fd144.img", &disk.raw},
                                                                       {"fd144-plain.td0", &disk.plain},
                                                                       {"fd144-adv.td0", &disk.lzhuf},
                                                                       {"fd144-lzw.td0", &disk.lzw}};
  for (const auto& [name, bytes] : files) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
      return 1;
    }
  }
  return 0;
}
