// An image that declares a far larger disk than it holds: pelvor's memory follows the image's
// records, not the declared geometry, for --info and for a conversion, whose empty slots are zeros
// that a new file holds as holes where its file system allows.
#include <gtest/gtest.h>

#include <fstream>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "ImageBuilder.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

// The bytes of `file` from `offset` on, `count` of them.
Bytes ReadPart(const std::filesystem::path& file, uint64_t offset, size_t count) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  Bytes bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

TEST(PelvorLargeDisk, TheDeclaredGeometryTakesNoMemory) {
  TempDir dir;
  if (!HolesFit(dir.path())) GTEST_SKIP() << "a file system without holes: 3.7 GB to write";
  WriteFile(dir / "big.td0", TinyImageOfTheLargestDisk());
  const std::string report =
      InputLine("big.td0") + ReportLines({128, 255, 7, 16384, static_cast<unsigned>(LargestDiskSize), 0});

  const ProgramResult info = RunPelvor(dir, {"--info", "big.td0"});
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.out.substr(0, Expected(report).size()), Expected(report));

  const ProgramResult converted = RunPelvor(dir, {"big.td0", "big.dsk"});
  EXPECT_EQ(converted.out, Expected(report + OutputLines("big.dsk")));
  EXPECT_EQ(converted.err, "");
  EXPECT_EQ(converted.status, 0);
  ASSERT_EQ(std::filesystem::file_size(dir / "big.dsk"), LargestDiskSize);
  EXPECT_EQ(ReadPart(dir / "big.dsk", LargestDiskSize - 16384, 16384), Bytes(16384, 0xE5));
  EXPECT_EQ(ReadPart(dir / "big.dsk", LargestDiskSize - 16384 - 4096, 4096), Bytes(4096, 0));
  EXPECT_EQ(ReadPart(dir / "big.dsk", 0, 4096), Bytes(4096, 0));
  if (!WindowsTarget) {
    EXPECT_LT(AllocatedBytes(dir / "big.dsk"), uint64_t{16} << 20);
#ifndef _WIN32
    // Both runs together peaked far below the raw image's size.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    EXPECT_LT(children.ru_maxrss, 256 * 1024) << "KB";
#endif
  }
}

}  // namespace
}  // namespace td::test
