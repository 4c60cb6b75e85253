// The benchmarks' inputs: a 1.44M disk made with the test fixtures, as a raw image, a plain image
// and both compressed forms, and the files of the reference corpus where a corpus folder is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace td::bench {

struct GeneratedDisk {
  std::vector<uint8_t> raw;    // 2 sides, 80 cylinders, 18 sectors of 512 bytes
  std::vector<uint8_t> plain;  // the plain image, each sector packed as the image writer packs it
  std::vector<uint8_t> lzhuf;  // the plain image with advanced compression (LZHUF, version 0x15)
  std::vector<uint8_t> lzw;    // the same with the older LZW blocks of 4096 codes (version 0x0B)
};

// Made on first use, the same bytes on every run: runs of 24 sectors, one in eight text, one in
// eight binary data with short repeats, the others never written (as formatted), about as full as
// the corpus's 1.44M disk.
const GeneratedDisk& Generated144();

// The corpus folder given at configure time (TD_CORPUS_DIR); nothing when none was given or it is
// not there.
std::optional<std::filesystem::path> CorpusFolder();

// A whole file; empty when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& file);

}  // namespace td::bench
