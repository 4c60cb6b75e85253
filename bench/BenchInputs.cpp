// The generated disk of the benchmarks and the corpus lookup.
#include "BenchInputs.h"

#include <array>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "ImageBuilder.h"
#include "LzhufEncoder.h"
#include "LzwEncoder.h"

namespace td::bench {
namespace {

// Builds one 1.44M disk from fixed random seeds and derives its other forms in order: the plain
// image from the raw bytes, then both compressed images from the plain one. Generated144 runs this
// once and hands out the same object afterwards. CorpusFolder and ReadWholeFile serve files on
// disk instead, and show by an empty result that there is nothing to use.
constexpr test::Geometry Disk144{2, 80, 18, 2};
constexpr size_t RunBytes = 24 * 512;

// Lines of words drawn from a vocabulary of 512 made-up words, with numbers between them.
void AppendText(std::vector<uint8_t>& raw, size_t count, std::mt19937& random) {
  // The vocabulary has its own generator, so building it takes nothing from the caller's sequence.
  // Words are 2 to 9 letters long.
  static const std::vector<std::string> Words = [] {
    std::mt19937 letters(512);
    std::vector<std::string> words(512);
    for (std::string& word : words) {
      for (size_t k = 2 + letters() % 8; k > 0; --k) word.push_back(static_cast<char>('a' + letters() % 26));
    }
    return words;
  }();
  const size_t end = raw.size() + count;
  size_t column = 0;
  while (raw.size() < end) {
    // Adding or reordering draws here changes all the generated bytes that follow.
    const std::string word = random() % 8 == 0 ? std::to_string(random() % 100000) : Words[random() % Words.size()];
    raw.insert(raw.end(), word.begin(), word.end());
    column += word.size() + 1;
    if (column > 70) {
      raw.insert(raw.end(), {'\r', '\n'});
      column = 0;
    } else {
      raw.push_back(' ');
    }
  }
  // The last word may run past the end, so it is cut to give exactly `count` bytes.
  raw.resize(end);
}

// Random bytes with copies of short pieces from the last 2 KB, as in program code.
void AppendBinary(std::vector<uint8_t>& raw, size_t count, std::mt19937& random) {
  const size_t start = raw.size();
  const size_t end = start + count;
  while (raw.size() < end) {
    const size_t written = raw.size() - start;
    if (written >= 64 && random() % 2 == 0) {
      const size_t length = 4 + random() % 29;
      // The distance back is 1 to min(written, 2048), so a copy never reaches into the run before
      // this one.
      const size_t from = raw.size() - 1 - random() % std::min<size_t>(written, 2048);
      // The length may exceed the distance, and the copy then reads bytes it has just added:
      // distance 1 and length 4 repeat the last byte four times.
      for (size_t k = 0; k < length; ++k) raw.push_back(raw[from + k]);
    } else {
      for (int k = 0; k < 8; ++k) raw.push_back(static_cast<uint8_t>(random()));
    }
  }
  raw.resize(end);
}

GeneratedDisk Generate() {
  GeneratedDisk disk;
  std::mt19937 random(1440);
  disk.raw.reserve(Disk144.imageSize());
  for (size_t run = 0; disk.raw.size() < Disk144.imageSize(); ++run) {
    switch (run % 8) {
      case 1: AppendText(disk.raw, RunBytes, random); break;
      case 5: AppendBinary(disk.raw, RunBytes, random); break;
      default: disk.raw.insert(disk.raw.end(), RunBytes, 0xF6); break;
    }
  }
  disk.raw.resize(Disk144.imageSize());
  const auto byteOf = [&disk](int c, int h, int s, int i) {
    // Sectors count from 1 and heads alternate within a cylinder: c=1, h=0, s=1 gives (1*2+0)*18+0
    // = 36, at byte 18432.
    const size_t sector = static_cast<size_t>((c * Disk144.heads + h) * Disk144.sectors + s - 1);
    return disk.raw[sector * 512 + static_cast<size_t>(i)];
  };
  disk.plain = test::ImageBuilder(2).tracks(Disk144, byteOf, test::Blocks::Packed).end().build();
  disk.lzhuf = test::MakePackedImage(disk.plain);
  disk.lzw = test::MakeLzwPackedImage(disk.plain);
  return disk;
}

}  // namespace

const GeneratedDisk& Generated144() {
  static const GeneratedDisk disk = Generate();
  return disk;
}

std::optional<std::filesystem::path> CorpusFolder() {
  const std::filesystem::path folder = TD_CORPUS_DIR;
  if (folder.empty() || !std::filesystem::is_directory(folder)) return std::nullopt;
  return folder;
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace td::bench
