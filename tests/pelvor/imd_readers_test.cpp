// Other programs read pelvor's ImageDisk images of the corpus disks back to its raw images: libdsk's
// dsktrans and MAME's floptool, where they are installed (CI installs both).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "Corpus.h"
#include "OtherReaders.h"
#include "PelvorRun.h"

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

// pelvor's raw image and ImageDisk image of a corpus file, in `folder` as disk.dsk and disk.imd;
// the number of cylinders.
int WriteBoth(const std::filesystem::path& image, const TempDir& folder) {
  const ProgramResult raw = RunPelvor(folder, {"--json", image.string(), "disk.dsk"});
  EXPECT_EQ(raw.status, 0);
  const ProgramResult imd = RunPelvor(folder, {"--to=imd", image.string(), "disk.imd"});
  EXPECT_EQ(imd.status, 0) << imd.out;
  return nlohmann::json::parse(raw.out)["geometry"]["cylinders"].get<int>();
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
    const int cylinders = WriteBoth(path, folder);
    const std::string files = Quoted(folder / "disk.imd") + " " + Quoted(folder / "back.dsk");
    // libdsk reads a named geometry, to the last cylinder asked for (the corpus has disks of 41).
    std::vector<std::string> commands;
    if (dsktrans) {
      commands.push_back("dsktrans -itype imd -otype raw -format " + std::string(disk.format) + " -last " +
                         std::to_string(cylinders - 1) + " " + files);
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
