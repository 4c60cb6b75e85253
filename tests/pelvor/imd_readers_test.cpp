// Other programs read the ImageDisk files of the corpus disks back to pelvor's raw images: libdsk's
// dsktrans and MAME's floptool, where they are installed (CI installs both).
#include <gtest/gtest.h>

#include <string>

#include "Bytes.h"
#include "Corpus.h"
#include "ImageDisk.h"
#include "OtherReaders.h"
#include "TestFiles.h"

namespace td::test {
namespace {

struct CorpusDisk {
  const char* file;
  const char* format;  // libdsk's name of the geometry
};

std::string Quoted(const std::filesystem::path& file) {
  std::string quoted = "'";
  quoted += file.string();
  quoted += '\'';
  return quoted;
}

// The raw image of a corpus file and its IMD file, written to `folder` as disk.dsk and disk.imd.
void WriteBoth(const std::filesystem::path& image, const TempDir& folder, ImageInfo& info) {
  Bytes raw, plain;
  LoadOptions options;
  options.plainImage = &plain;
  ASSERT_EQ(LoadImageBytes(ReadFile(image), info, raw, LoadCheckCrc, options), ImageOk);
  ImdImage imd;
  ASSERT_EQ(WriteImageDisk(plain, {2000, 1, 1, 0, 0, 0}, LoadCheckCrc, imd), ImageOk);
  ASSERT_FALSE(imd.bytes.empty());
  WriteFile(folder / "disk.dsk", raw);
  WriteFile(folder / "disk.imd", imd.bytes);
}

TEST(ImdReaders, ReadTheCorpusDisksBack) {
  const CorpusDisk disks[] = {
      {"adv/Transylvania.td0", "ibm360"},
      {"plain/Transylvania.td0", "ibm360"},
      {"adv/sector_test_360k.td0", "ibm360"},
      {"plain/sector_test_360k.td0", "ibm360"},
      {"adv/fd144.td0", "ibm1440"},
      {"plain/fd144.td0", "ibm1440"},
      {"plain/td105.td0", "ibm360"},
      {"plain/td215.td0", "ibm360"},
      {"adv/td215.td0", "ibm360"},
      {"old/td105.td0", "ibm360"},
  };
  const bool dsktrans = Installed("dsktrans");
  const bool floptool = Installed("floptool");
  if (!dsktrans && !floptool) GTEST_SKIP() << "neither dsktrans nor floptool is installed";
  for (const CorpusDisk& disk : disks) {
    SCOPED_TRACE(disk.file);
    TD_CORPUS_OR_SKIP(path, disk.file);
    TempDir folder;
    ImageInfo info;
    WriteBoth(path, folder, info);
    const std::string files = Quoted(folder / "disk.imd") + " " + Quoted(folder / "back.dsk");
    // libdsk reads a named geometry, to the last cylinder asked for (the corpus has disks of 41).
    std::vector<std::string> commands;
    if (dsktrans) {
      commands.push_back("dsktrans -itype imd -otype raw -format " + std::string(disk.format) + " -last " +
                         std::to_string(info.cylinders - 1) + " " + files);
    }
    if (floptool) commands.push_back("floptool flopconvert imd pc " + files);
    for (const std::string& command : commands) {
      std::filesystem::remove(folder / "back.dsk");
      ASSERT_TRUE(RunLimited(command)) << command;
      EXPECT_TRUE(ReadFile(folder / "back.dsk") == ReadFile(folder / "disk.dsk")) << command;
    }
  }
}

}  // namespace
}  // namespace td::test
