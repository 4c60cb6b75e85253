// sarnik's images read back: by pelvor to the same raw image, and against the reference image.
#include <gtest/gtest.h>

#include <algorithm>

#include "Corpus.h"
#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "RandomGeometry.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

// Converts a raw image of geometry `g` filled with `content` with sarnik (`options` added to the
// geometry's) and back with pelvor, in `folder` under fresh names, so pelvor never finds an output
// to ask about; the raw image must come back unchanged. Then the same with advanced compression
// (-a=1): pelvor gives the raw image back again, and the plain form of that image is the plain
// image byte for byte.
void ExpectPelvorGivesBack(const TempDir& folder, const Geometry& g, const DiskContent& content,
                           std::vector<std::string> options = {}) {
  static int run = 0;
  SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors << "x" << g.sectorSize() << " "
                                    << content.label);
  const std::string name = "disk" + std::to_string(++run);
  const Bytes raw = MakeRawImage(g, content.fill);
  WriteFile(folder / (name + ".img"), raw);
  std::vector<std::string> args = {"-h=" + std::to_string(g.heads), "-c=" + std::to_string(g.cylinders),
                                   "-n=" + std::to_string(g.sectors), "-s=" + std::to_string(g.sectorSize())};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(name + ".img");
  for (const char* kind : {"", "-a=1"}) {
    SCOPED_TRACE(kind);
    const std::string image = name + (*kind ? "a" : "") + ".td0";
    const std::string back = name + (*kind ? "a" : "") + ".back";
    std::vector<std::string> command = args;
    if (*kind) command.push_back(kind);
    command.push_back(image);
    ASSERT_EQ(RunSarnik(folder, command).status, 0);
    const ProgramResult result = RunProgram("pelvor", {{image, back}, std::nullopt, folder.path(), {}});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_TRUE(ReadFile(folder / back) == raw);
  }
  Bytes packed = ReadFile(folder / (name + "a.td0"));
  ASSERT_EQ(Slice(packed, 0, 2), Text("td"));
  UnwrapPackedImage(packed);
  EXPECT_TRUE(packed == ReadFile(folder / (name + ".td0")));
}

TEST(SarnikRoundTrip, PelvorGivesBackTheRawImage) {
  // Every geometry is read back without a process in the core's writer tests; here the two
  // programs meet on a common disk and on the largest sectors.
  const std::vector<Geometry> geometries = {
      {2, 40, 9, 2},  // 360K
      {2, 40, 1, 5},  // 4096-byte sectors
  };
  TempDir folder;
  for (const Geometry& g : geometries) {
    for (const DiskContent& content : DiskContents()) ExpectPelvorGivesBack(folder, g, content, {"-t=4"});
  }
}

// The core reads every accepted geometry back without a process (its round-trip test, from the
// same seed); here the programs meet on the first few of them.
TEST(SarnikRoundTrip, EveryAcceptedGeometryReadsBack) {
  std::mt19937 random(AcceptedGeometrySeed);
  const std::vector<DiskContent> contents = DiskContents();
  TempDir folder;
  for (size_t run = 0; run < 3; ++run) {
    const Geometry g = RandomAcceptedGeometry(random);
    ExpectPelvorGivesBack(folder, g, contents[run % contents.size()]);
  }
}

// The reference image was made from the same raw disk. Its copy holds one stray byte after the end
// record (left over from the compressed stream it was decoded from), which no reader looks at.
TEST(SarnikRoundTrip, MatchesTheReferenceImage) {
  TD_CORPUS_OR_SKIP(raw, "raw/fd144.img");
  TD_CORPUS_OR_SKIP(reference, "plain/fd144.td0");
  TempDir folder;
  const ProgramResult result =
      RunSarnik(folder, {"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", raw.string(), "fd144.td0"});
  ASSERT_EQ(result.status, 0);
  const Bytes image = ReadFile(folder / "fd144.td0");
  const Bytes expected = ReadFile(reference);
  ASSERT_LE(image.size(), expected.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), expected.begin()));
  EXPECT_EQ(Bytes(image.end() - 4, image.end()), (Bytes{0xFF, 0x4F, 0x01, 0xAD}));
  EXPECT_LE(expected.size() - image.size(), 1u) << "only the stray byte after the end record differs";
}

}  // namespace
}  // namespace td::test
