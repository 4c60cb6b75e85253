// Writes a small seed corpus for every fuzz target into FOLDER/<target>/, built with the
// project's own test fixtures: small whole disks plain and packed, single blocks of each
// encoding, decoder streams, argument lists and texts with control characters.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ImageBuilder.h"
#include "LzhufEncoder.h"
#include "LzwEncoder.h"
#include "OddDisks.h"

namespace {

namespace fs = std::filesystem;
using td::test::Bytes;
using td::test::Concat;
using td::test::Text;

// Generates starting inputs for the fuzz targets and stores each as a file of its own. main makes
// one SeedWriter and hands it to a function per group of targets; these build bytes in memory and
// share nothing but the writer, so their order does not matter. The bytes must follow the layout
// each target reads, such as a leading size code or mode byte, so a change of layout in a target
// has to be repeated here.
class SeedWriter {
 public:
  explicit SeedWriter(fs::path folder) : folder_(std::move(folder)) {}
  void operator()(std::string_view target, std::string_view name, const Bytes& bytes) const {
    const fs::path dir = folder_ / target;
    // An existing folder is no error, so this can run before every file and no generator has to
    // prepare its folder.
    fs::create_directories(dir);
    // Binary mode keeps "\r\n" and control bytes as given; truncation makes a second run replace a
    // seed instead of adding to it.
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  fs::path folder_;
};

// Images with a comment, one sector of each encoding, a sector without data and an end mark.
Bytes MixedImage() {
  // The text holds a line end, an escape sequence and a DEL, so the comment also exercises the
  // filtering of control characters.
  const Bytes comment = Text("Seed image\r\n\x1b[31mred\x7f");
  const Bytes data(256, 0xE5);
  td::test::ImageBuilder image(1);
  // Year 99 and month 0 are stored values: KeepComment adds 1900 and 1, giving 1999 and month 1.
  image.comment({0, static_cast<uint16_t>(comment.size()), 99, 0, 1, 12, 0, 0}, comment);
  image.track(3, 0, 0);
  // 128 copies of a two-byte pattern fill the 256 bytes of size code 1 exactly.
  image.sector({0, 0, 1, 1, 0, 0}, data, td::test::RepeatBlock(128, 0xE5, 0xE5));
  // Two literal bytes, then 127 copies of a two-byte pattern: 2 + 254 = 256 bytes.
  image.sector({0, 0, 2, 1, 0, 0}, data, Concat({{td::EncodingRuns, 0, 2, 0xE5, 0xE5, 1, 127}, {0xE5, 0xE5}}));
  // Flag 0x10 lies within NoDataMask, so this sector has a header but no data block.
  image.sector({0, 0, 3, 1, 0x10, 0}, data);
  image.track(2, 1, 0);
  image.sector({1, 0, 1, 1, 0, 0}, data);
  // Number 101 is EndSectorNumber, so the image ends inside a track instead of at an end record.
  image.sector({1, 0, 101, 1, 0, 0}, data);
  return image.build();
}

void ImageSeeds(const SeedWriter& write) {
  // The last number is the size code, so sectors range from 128 bytes (code 0) to 128 << 5 = 4096
  // bytes (code 5).
  const std::vector<std::pair<std::string, td::test::Geometry>> disks{
      {"one_sector", {1, 1, 1, 0}}, {"two_heads", {2, 3, 2, 1}}, {"big_sectors", {1, 1, 2, 5}}};
  for (const auto& [name, geometry] : disks) {
    const Bytes plain = td::test::MakePlainImage(geometry);
    // Both targets take a whole image, so each gets the same plain, LZHUF and LZW forms.
    for (const char* target : {"fuzz_load_image", "fuzz_json"}) {
      write(target, name + ".td0", plain);
      write(target, name + "_adv.td0", td::test::MakePackedImage(plain));
      write(target, name + "_lzw.td0", td::test::MakeLzwPackedImage(plain));
    }
  }
  // The same images under a chosen layout: one side, two cylinders, 2 slots from sector 0, 256 bytes.
  write("fuzz_json", "layout_two_heads.td0",
        Concat({Text("LAYOUT"), {31, 1, 1, 2, 2, 0, 1}, td::test::MakePlainImage({2, 3, 2, 1})}));
  for (const char* target : {"fuzz_load_image", "fuzz_json"}) {
    write(target, "mixed.td0", MixedImage());
    write(target, "mixed_adv.td0", td::test::MakePackedImage(MixedImage()));
    write(target, "mixed_lzw.td0", td::test::MakeLzwPackedImage(MixedImage(), 100));
  }
}

// The odd disks, all but the large ones, plain and packed, and the mixed image.
void ImageDiskSeeds(const SeedWriter& write) {
  int index = 0;
  for (const td::test::OddDisk& disk : td::test::OddDisks()) {
    // The index advances before the size test, so a skipped disk leaves a gap and "odd" plus a
    // number always means the same place in OddDisks().
    const std::string name = "odd" + std::to_string(index++);
    if (disk.image.size() > 65536) continue;
    write("fuzz_imd", name + ".td0", disk.image);
    write("fuzz_imd", name + "_adv.td0", td::test::MakePackedImage(disk.image));
  }
  write("fuzz_imd", "mixed.td0", MixedImage());
}

// Byte 0 heads, bytes 1..2 cylinders (signed, little-endian), 3 sectors, 4 size code, then the
// start of the raw image.
void RoundTripSeeds(const SeedWriter& write) {
  // One head, one cylinder and one sector of 128 bytes, with just the first 4 bytes of data given.
  write("fuzz_round_trip", "one_sector", Concat({{1, 1, 0, 1, 0}, Text("boot")}));
  // This geometry describes 2 * 40 * 9 * 512 = 368640 bytes; the 700 given reach into the second
  // sector.
  write("fuzz_round_trip", "two_heads", Concat({{2, 40, 0, 9, 2}, Bytes(700, 0xE5)}));
  write("fuzz_round_trip", "patterns", Concat({{1, 3, 0, 4, 1}, Bytes{0xAA, 0x55, 0xAA, 0x55, 0, 1, 2, 3}}));
  // 255, 0 reads as 255 cylinders, and 100 sectors is the highest count that stays below
  // EndSectorNumber.
  write("fuzz_round_trip", "edges", Bytes{1, 255, 0, 100, 0, 7});
}

void DecoderSeeds(const SeedWriter& write) {
  // An empty input still produces a file, of zero length.
  write("fuzz_lzhuf", "empty", {});
  write("fuzz_lzhuf", "text",
        td::LzhufEncode(Text("The quick brown fox jumps over the lazy dog. The quick brown fox.")));
  write("fuzz_lzhuf", "runs", td::LzhufEncode(Bytes(3000, 0xF6)));
  write("fuzz_lzhuf", "disk", td::LzhufEncode(td::test::MakeRawImage({1, 2, 4, 1})));
  // The encoder's target takes unpacked bytes, unlike the one above, whose seeds are already LZHUF
  // streams.
  write("fuzz_lzhuf_encode", "text", Text("The quick brown fox jumps over the lazy dog. The quick brown fox."));
  write("fuzz_lzhuf_encode", "runs", Concat({Bytes(3000, 0xF6), Bytes(100, 0)}));
  write("fuzz_lzhuf_encode", "disk", td::test::MakePlainImage({1, 2, 4, 1}));
  // Byte 0 chooses between decoding the rest as a stream and encoding it first (then it also
  // gives the codes per block).
  const Bytes text = Text("TOBEORNOTTOBEORTOBEORNOT#TOBEORNOTTOBEORTOBEORNOT");
  write("fuzz_lzw", "stream", Concat({{0}, td::test::LzwEncode(text)}));
  write("fuzz_lzw", "short_blocks", Concat({{0}, td::test::LzwEncode(Bytes(2000, 0xF6), 7)}));
  write("fuzz_lzw", "disk", Concat({{0}, td::test::LzwEncode(td::test::MakeRawImage({1, 2, 4, 1}))}));
  // The leading 1 selects encoding first, so the text follows unpacked.
  write("fuzz_lzw", "encoded", Concat({{1}, text}));
}

void BlockSeeds(const SeedWriter& write) {
  // Byte 0 is the size code of the sector that receives the block.
  write("fuzz_sector_block", "raw", Concat({{1}, td::test::RawBlock(Bytes(256, 0x41))}));
  // Five data bytes for a 512-byte sector: a block that ends long before its sector is full.
  write("fuzz_sector_block", "raw_short", Concat({{2}, td::test::RawBlock(Text("short"))}));
  // 256 pairs make 512 bytes, exactly size code 2.
  write("fuzz_sector_block", "repeat", Concat({{2}, td::test::RepeatBlock(256, 0xAA, 0x55)}));
  // 65535 pairs would make 131070 bytes for a 128-byte sector, which tests that decoding stops at
  // the end of the destination.
  write("fuzz_sector_block", "repeat_long", Concat({{0}, td::test::RepeatBlock(0xFFFF, 1, 2)}));
  // One run of each kind 0 to 4. Kind 0 is followed by a length and literal bytes, the others by a
  // repeat count and a pattern of 1 << kind bytes: 3 + 10*2 + 20*4 + 2*8 + 1*16 = 135 bytes of the
  // 1024 in size code 3.
  write("fuzz_sector_block", "runs", Bytes{3,   td::EncodingRuns,
                                           0,   3,
                                           'a', 'b',
                                           'c', 1,
                                           10,  'x',
                                           'y', 2,
                                           20,  1,
                                           2,   3,
                                           4,   3,
                                           2,   1,
                                           2,   3,
                                           4,   5,
                                           6,   7,
                                           8,   4,
                                           1,   0,
                                           1,   2,
                                           3,   4,
                                           5,   6,
                                           7,   8,
                                           9,   10,
                                           11,  12,
                                           13,  14,
                                           15});
  // One good literal comes first, so the decoder has already written a byte when it meets kind 5.
  write("fuzz_sector_block", "bad_kind", Bytes{1, td::EncodingRuns, 0, 1, 'a', 5, 1, 0});
}

void ArgumentSeeds(const SeedWriter& write) {
  auto arguments = [](std::initializer_list<std::string_view> words) {
    Bytes bytes;
    // Every word ends with a zero byte, the last one too, so words keep their borders and may
    // contain blanks.
    for (std::string_view word : words) bytes = Concat({bytes, Text(word), {0}});
    return bytes;
  };
  write("fuzz_sarnik_args", "full", arguments({"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", "disk.img"}));
  // Mixes letter case, "$" and "0x" prefixes, a plus sign and blanks around a value; 0x50 is the
  // 80 of the list above.
  write("fuzz_sarnik_args", "long_names",
        arguments({"-TYPE=2", "-Heads=$2", "-cylinders=0x50", "-nsec=+15", "-size=1024", "-density= 1 ", "a.b/disk.",
                   "out.td0"}));
  // Values at the edges of 32 bits: the lowest signed integer and all bits set.
  write("fuzz_sarnik_args", "numbers", arguments({"-c=-2147483648", "-c=$FFFFFFFF", "-h=X0", "-n=0012", "-d=-1", "x"}));
  // Includes a switch without a value, one without a name, a value that is no number, and three
  // plain words.
  write("fuzz_sarnik_args", "errors", arguments({"-x=1", "-t", "-=", "-s=100", "-h=abc", "a", "b", "c"}));
}

void TextSeeds(const SeedWriter& write) {
  // Listed byte by byte so that the closing zero is part of the input.
  write("fuzz_print_filters", "comment", Bytes{'D',  'i',  's',  'k', '\t', 0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2,
                                               '\r', '\n', 0x1B, '[', '2',  'J',  0x7F, 0x9B, 0xFF, 0});
  // clang-format off
  write("fuzz_print_filters", "utf8_name", Text("disk\xc2\x9b" "1m\xd0\x94\xe2\x80\xa8.td0"));
  // clang-format on
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one folder is required; otherwise nothing is written and the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const SeedWriter write{fs::path(argv[1])};
  ImageSeeds(write);
  ImageDiskSeeds(write);
  RoundTripSeeds(write);
  DecoderSeeds(write);
  BlockSeeds(write);
  ArgumentSeeds(write);
  TextSeeds(write);
  return 0;
}
