// Reading image files, loading them whole, and saving raw images.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Corpus.h"
#include "ImageBuilder.h"
#include "ImageFile.h"
#include "Platform.h"
#include "TeleDisk10.h"
#include "TestFiles.h"

namespace td::test {
namespace {

class ImageFileTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const Bytes& bytes) {
    WriteFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }
  TempDir dir_;
};

// A TeleDisk image is a regular file whose header has the signature "TD" or "td" and the CRC of
// its first ten bytes as stored.
TEST_F(ImageFileTest, ATeleDiskImageIsToldByItsHeader) {
  const Bytes plain = MakePlainImage({1, 1, 1, 0});
  Bytes packed = plain;
  packed[0] = 't';
  packed[1] = 'd';
  const uint16_t crc = Crc16(std::span(packed).first(10));
  packed[10] = static_cast<uint8_t>(crc & 0xFF);
  packed[11] = static_cast<uint8_t>(crc >> 8);
  Bytes badCrc = plain;
  badCrc[10] ^= 1;
  const struct {
    std::string name;
    std::string path;
    bool image;
  } cases[] = {
      {"plain", Put("plain", plain), true},
      {"packed, its CRC over td", Put("packed", packed), true},
      {"header alone", Put("header", Slice(plain, 0, ImageHeaderSize)), true},
      {"header CRC wrong", Put("badcrc", badCrc), false},
      {"cut header", Put("cut", Slice(plain, 0, ImageHeaderSize - 1)), false},
      {"raw sectors", Put("raw", Bytes(512, 0xE5)), false},
      {"missing", (dir_ / "missing").string(), false},
      {"a folder", dir_.path().string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTeleDiskImageFile(c.path), c.image);
  }
}

// Every refusal before the scan leaves the raw image empty, also when a load before filled it.
TEST_F(ImageFileTest, LoadErrorsBeforeTheScan) {
  const struct {
    std::string name;
    std::string path;
    ImageError error;
  } cases[] = {
      {"missing", (dir_ / "missing").string(), ImageFileError},
      {"a folder", dir_.path().string(), ImageFileError},
      {"empty", Put("empty", {}), ImageEmpty},
      {"other signature", Put("other", {'X', 'Y', 0, 0}), ImageBadSignature},
      {"one byte", Put("one", {'T'}), ImageBadSignature},
      {"td shorter than its header", Put("shorttd", {'t', 'd', 0, 0}), ImageBadSignature},
  };
  const std::string good = Put("good", MakePlainImage(Geometry{1, 1, 2, 0}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    RawImage raw;
    ASSERT_EQ(LoadImage(good, info, raw, LoadCheckCrc), ImageOk);
    EXPECT_EQ(LoadImage(c.path, info, raw, LoadCheckCrc), c.error);
    EXPECT_TRUE(raw.empty());
  }
}

// The check sees the measured size of a file that is there and not empty, before it is read, and
// its refusal is the read's error.
TEST_F(ImageFileTest, ReadWholeFileAsksTheSizeCheckBeforeReading) {
  const Bytes bytes{'X', 'Y', 1, 2, 3};
  const struct {
    std::string name;
    std::optional<Bytes> file;  // none: no such file
    ImageError verdict;         // what the check answers
    ImageError error;
    std::optional<int64_t> checked;  // the size the check saw; none: not asked
  } cases[] = {
      {"accepted", bytes, ImageOk, ImageOk, 5},
      {"refused", bytes, ImageBadCrc, ImageBadCrc, 5},
      {"empty", Bytes{}, ImageOk, ImageEmpty, std::nullopt},
      {"missing", std::nullopt, ImageOk, ImageFileError, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.file ? Put(c.name, *c.file) : (dir_ / c.name).string();
    std::optional<int64_t> checked;
    ByteBuffer buffer{7};
    const auto check = [&](int64_t size) {
      checked = size;
      return c.verdict;
    };
    EXPECT_EQ(ReadWholeFile(name, buffer, 100, check), c.error);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), c.error == ImageOk ? bytes : Bytes{});
  }
}

#ifndef _WIN32
// A file cut after it was measured: the buffer holds what the read delivered and no byte more,
// and a read that delivers nothing is a file error with the buffer empty. (Windows opens the
// input for itself alone: there it cannot be cut while open.)
TEST_F(ImageFileTest, ReadWholeFileKeepsWhatTheReadDelivered) {
  const Bytes bytes{'T', 'D', 1, 2, 3, 4, 5, 6};
  const struct {
    std::string name;
    size_t cutTo;
    ImageError error;
  } cases[] = {
      {"cut to three bytes", 3, ImageOk},
      {"cut to one byte", 1, ImageOk},
      {"emptied", 0, ImageFileError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = Put(c.name, bytes);
    ByteBuffer buffer;
    const auto cut = [&](int64_t size) {
      EXPECT_EQ(size, static_cast<int64_t>(bytes.size()));
      std::filesystem::resize_file(name, c.cutTo);
      return ImageOk;
    };
    EXPECT_EQ(ReadWholeFile(name, buffer, 100, cut), c.error);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), c.error == ImageOk ? Slice(bytes, 0, c.cutTo) : Bytes{});
  }
}
#endif

TEST_F(ImageFileTest, LoadImageUnwrapsAPackedImage) {
  Geometry g{1, 2, 3, 2};
  const std::optional<Bytes> packed = PackPlainImage(MakePlainImage(g));
  ASSERT_TRUE(packed);
  ImageInfo info;
  RawImage raw;
  ASSERT_EQ(LoadImage(Put("packed.td0", *packed), info, raw, LoadCheckCrc), ImageOk);
  EXPECT_EQ(raw.Bytes(), MakeRawImage(g));
}

TEST_F(ImageFileTest, LoadImageGivesTheRawImage) {
  Geometry g{2, 40, 9, 2};
  ImageInfo info;
  RawImage raw;
  ASSERT_EQ(LoadImage(Put("disk.td0", MakePlainImage(g)), info, raw, LoadCheckCrc), ImageOk);
  EXPECT_EQ(info.imageSize, g.imageSize());
  EXPECT_EQ(raw.size(), g.imageSize());
  EXPECT_EQ(raw.Bytes(), MakeRawImage(g));
}

TEST_F(ImageFileTest, PlacementErrorStillHandsOverTheRawImage) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Bytes(128, 7)).sector({0, 0, 2, 0, 0, 0}, Bytes(128, 8), Bytes{3});
  ImageInfo info;
  RawImage raw;
  EXPECT_EQ(LoadImage(Put("bad.td0", b.end().build()), info, raw, LoadCheckCrc), ImageBadEncoding);
  Bytes expected(256, 0);
  std::fill_n(expected.begin(), 128, uint8_t{7});
  EXPECT_EQ(raw.Bytes(), expected);
}

TEST_F(ImageFileTest, SaveWritesAndReplaces) {
  const auto target = dir_ / "out.dsk";
  WriteFile(target, Bytes{9, 9, 9, 9, 9});
  EXPECT_EQ(SaveFile(Bytes{1, 2, 3}, target.string()), ImageOk);
  EXPECT_EQ(ReadFile(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(SaveFile(Bytes{}, target.string()), ImageOk);
  EXPECT_TRUE(ReadFile(target).empty());
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"out.dsk"});
}

// A raw image is saved as its bytes, whatever its slots hold: sectors stored as they are and
// packed, a block shorter than its sector, an empty slot, empty tracks of more than 64 KB between
// and after (skipped in a new file), into a new file and over an old one.
TEST_F(ImageFileTest, ARawImageIsSavedAsItsBytes) {
  ImageBuilder b(1);
  b.track(3, 0, 0)
      .sector({0, 0, 1, 7, 0, 0}, RandomBytes(16384, 256, 3))
      .sector({0, 0, 2, 7, 0, 0}, Bytes(16384, 0xF6), RepeatBlock(8192, 0xF6, 0xF6))
      .sector({0, 0, 3, 7, 0, 0}, Concat({Bytes(100, 9), Bytes(16284, 0)}), RawBlock(Bytes(100, 9)));
  b.track(1, 9, 0).sector({9, 0, 1, 7, 0, 0}, RandomBytes(16384, 256, 4));
  b.track(4, 12, 0);
  for (uint8_t n = 1; n <= 4; ++n) b.sector({12, 0, n, 7, NoDataMask, 0}, {});
  ImageInfo info;
  RawImage raw;
  ASSERT_EQ(LoadImage(Put("disk.td0", b.end().build()), info, raw, LoadCheckCrc), ImageOk);
  const Bytes bytes = raw.Bytes();
  ASSERT_EQ(bytes.size(), 13u * 3 * 16384);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over a file" : "a new file");
    const auto target = dir_ / "out.dsk";
    if (existing) WriteFile(target, "old");
    EXPECT_EQ(SaveFile(raw, target.string()), ImageOk);
    EXPECT_EQ(ReadFile(target), bytes);
  }
}

TEST_F(ImageFileTest, FailedSaveLeavesNothingBehind) {
  std::filesystem::create_directory(dir_ / "folder");
  EXPECT_EQ(SaveFile(Bytes{1}, (dir_ / "folder").string()), ImageFileError);
  EXPECT_EQ(SaveFile(Bytes{1}, (dir_ / "no-such-folder" / "out.dsk").string()), ImageFileError);
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"folder"});
  EXPECT_TRUE(ListDir(dir_ / "folder").empty());
}

// Loads on several threads at once, as a batch runs them, give each image as a load alone does:
// no state is shared between them. Each thread reads files of its own, as a batch does: an input
// is opened without sharing, so on Windows two opens of one file at once are refused.
TEST_F(ImageFileTest, LoadsOnSeveralThreadsAtOnceGiveWhatALoadAloneGives) {
  const char* names[] = {"adv/td215.td0", "old/td105.td0", "plain/td215.td0", "adv/sector_test_360k.td0"};
  constexpr unsigned Threads = 8;
  std::vector<std::vector<std::string>> paths(Threads);
  std::vector<Bytes> alone;
  for (const char* name : names) {
    TD_CORPUS_OR_SKIP(path, name);
    const Bytes bytes = ReadFile(path);
    for (unsigned thread = 0; thread < Threads; ++thread) {
      const auto copy = dir_ / std::to_string(thread) / (std::to_string(alone.size()) + ".td0");
      std::filesystem::create_directories(copy.parent_path());
      WriteFile(copy, bytes);
      paths[thread].push_back(copy.string());
    }
    ImageInfo info;
    RawImage raw;
    ASSERT_EQ(LoadImage(path.string(), info, raw, LoadCheckCrc), ImageOk);
    alone.push_back(raw.Bytes());
  }
  std::vector<int> same(Threads * alone.size(), 0);
  platform::RunThreads(Threads, [&](unsigned thread) {
    for (size_t k = 0; k < alone.size(); ++k) {
      const size_t image = (k + thread) % alone.size();
      ImageInfo info;
      RawImage raw;
      same[thread * alone.size() + image] =
          LoadImage(paths[thread][image], info, raw, LoadCheckCrc) == ImageOk && raw.Bytes() == alone[image] ? 1 : 0;
    }
  });
  EXPECT_EQ(same, std::vector<int>(same.size(), 1));
}

// A staged save has written everything but leaves the target alone until it commits; one
// dropped before it commits leaves the target, and its folder, as they were.
TEST_F(ImageFileTest, AStagedSaveReplacesTheTargetOnlyWhenCommitted) {
  const auto target = dir_ / "out.dsk";
  WriteFile(target, Bytes{9, 9});
  {
    StagedSave dropped(Bytes{1, 2, 3}, target.string());
    EXPECT_EQ(dropped.staged(), ImageOk);
    EXPECT_EQ(ReadFile(target), (Bytes{9, 9}));
  }
  EXPECT_EQ(ReadFile(target), (Bytes{9, 9}));
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"out.dsk"});
  StagedSave save(Bytes{1, 2, 3}, target.string());
  ASSERT_EQ(save.staged(), ImageOk);
  EXPECT_EQ(ReadFile(target), (Bytes{9, 9}));
  EXPECT_EQ(save.Commit(), ImageOk);
  EXPECT_EQ(ReadFile(target), (Bytes{1, 2, 3}));
  EXPECT_EQ(ListDir(dir_.path()), std::vector<std::string>{"out.dsk"});

  StagedSave nowhere(Bytes{1}, (dir_ / "no-such-folder" / "out.dsk").string());
  EXPECT_EQ(nowhere.staged(), ImageFileError);
  EXPECT_EQ(nowhere.Commit(), ImageFileError);
}

}  // namespace
}  // namespace td::test
