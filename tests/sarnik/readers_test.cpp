// Other programs read sarnik's images of the standard PC disks back to the same bytes: libdsk's
// dsktrans and MAME's floptool, where they are installed (CI installs both).
#include <gtest/gtest.h>

#include <string>

#include "ImageBuilder.h"
#include "OtherReaders.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

struct Reader {
  const char* program;
  // The command that reads `image` into the raw image `out`; `format` is libdsk's name of the geometry.
  std::string (*command)(const std::string& image, const std::string& out, const std::string& format);
};

const Reader Readers[] = {
    {"dsktrans",
     [](const std::string& image, const std::string& out, const std::string& format) {
       return "dsktrans -itype tele -otype raw -format " + format + " '" + image + "' '" + out + "'";
     }},
    {"floptool", [](const std::string& image, const std::string& out,
                    const std::string&) { return "floptool flopconvert td0 pc '" + image + "' '" + out + "'"; }},
};

struct Disk {
  const char* format;  // libdsk's name of the geometry
  std::string driveType;
  Geometry geometry;
};

TEST(SarnikReaders, ReadTheStandardDisksBack) {
  const Disk disks[] = {
      {"ibm360", "1", {2, 40, 9, 2}},
      {"ibm720", "3", {2, 80, 9, 2}},
      {"ibm1200", "2", {2, 80, 15, 2}},
      {"ibm1440", "4", {2, 80, 18, 2}},
  };
  const std::vector<DiskContent> contents = DiskContents();
  TempDir folder;
  bool anyReader = false;
  for (const Reader& reader : Readers) {
    if (!Installed(reader.program)) continue;
    anyReader = true;
    for (size_t d = 0; d < std::size(disks); ++d) {
      const Disk& disk = disks[d];
      const Geometry& g = disk.geometry;
      const Bytes raw = MakeRawImage(g, contents[d % contents.size()].fill);
      WriteFile(folder / "disk.img", raw);
      // Plain and packed, and packed with a comment block (whose CRC a reader may check).
      const std::vector<std::vector<std::string>> variants = {
          {"-a=0"}, {"-a=1"}, {"-a=1", "-comment=Work disk|Привет"}};
      for (const std::vector<std::string>& options : variants) {
        SCOPED_TRACE(::testing::Message()
                     << reader.program << " " << disk.format << " " << ::testing::PrintToString(options));
        std::filesystem::remove(folder / "disk.td0");
        std::filesystem::remove(folder / "back.img");
        std::vector<std::string> args = {"-t=" + disk.driveType,
                                         "-h=2",
                                         "-c=" + std::to_string(g.cylinders),
                                         "-n=" + std::to_string(g.sectors),
                                         "-s=512",
                                         "disk.img"};
        args.insert(args.end(), options.begin(), options.end());
        const ProgramResult written = RunSarnik(folder, args);
        ASSERT_EQ(written.status, 0) << written.out;
        const std::string command =
            reader.command((folder / "disk.td0").string(), (folder / "back.img").string(), disk.format);
        ASSERT_TRUE(RunLimited(command)) << command;
        EXPECT_TRUE(ReadFile(folder / "back.img") == raw);
      }
    }
  }
  if (!anyReader) GTEST_SKIP() << "neither dsktrans nor floptool is installed";
}

}  // namespace
}  // namespace td::test
