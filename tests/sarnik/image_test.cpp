// The image files sarnik writes, and where it writes them (or refuses to).
#include <gtest/gtest.h>

#include <filesystem>

#include "ImageBuilder.h"
#include "ImageSteps.h"
#include "SarnikRun.h"

namespace td::test {
namespace {

// The image the core's writer makes of `raw` for the options the program was given.
Bytes WrittenBy(const Geometry& g, uint8_t driveType, uint8_t dataRate, const Bytes& raw) {
  return WritePlainImage(LayoutOf(g, driveType, dataRate), raw).value_or(Bytes{});
}

// The records themselves are checked byte for byte in the core's writer tests; here the program
// passes the options on and saves exactly what the writer makes.
TEST(SarnikImage, WritesThe144Geometry) {
  const Geometry g{2, 80, 18, 2};
  Bytes raw(g.imageSize(), 0xE5);
  raw.back() = 0x00;
  TempDir folder;
  WriteFile(folder / "disk.img", raw);

  const ProgramResult result = RunSarnik(folder, {"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", "disk.img"});
  EXPECT_EQ(result.out, Expected(Report({"2", "80", "18", "512", "500", Drive144, "disk.img", "disk.td0"})));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  const Bytes image = ReadFile(folder / "disk.td0");
  EXPECT_EQ(Slice(image, 0, 12), (Bytes{0x54, 0x44, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x03, 0x4C}));
  EXPECT_TRUE(image == WrittenBy(g, 4, 2, raw));
}

// With -a=1 the same records come as an advanced-compression image: the header as TeleDisk writes
// it ("td", its CRC over those bytes) and the stream, whose plain form is the image written without
// the option, byte for byte. The report is the same.
TEST(SarnikImage, WritesTheAdvancedCompressionImage) {
  const Geometry g{2, 80, 18, 2};
  const Bytes raw = MakeRawImage(g, DiskContents()[3].fill);
  TempDir folder;
  WriteFile(folder / "disk.img", raw);
  const std::vector<std::string> geometry = {"-t=4", "-h=2", "-c=80", "-n=18", "-s=512", "disk.img"};
  ASSERT_EQ(RunSarnik(folder, geometry).status, 0);
  std::vector<std::string> advanced = geometry;
  advanced.insert(advanced.begin(), "-a=1");
  advanced.push_back("packed.td0");

  const ProgramResult result = RunSarnik(folder, advanced);
  EXPECT_EQ(result.out,
            Expected(Report({"2", "80", "18", "512", "500", Drive144, "disk.img", "packed.td0"}, CompressionLine())));
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);

  const Bytes plain = ReadFile(folder / "disk.td0");
  Bytes image = ReadFile(folder / "packed.td0");
  EXPECT_EQ(Slice(image, 0, 12), (Bytes{0x74, 0x64, 0x00, 0x00, 0x15, 0x02, 0x04, 0x00, 0x00, 0x02, 0x3B, 0x2B}));
  EXPECT_LT(image.size(), plain.size());
  UnwrapPackedImage(image);
  EXPECT_TRUE(image == plain);
}

TEST(SarnikImage, WritesCylinderNumbersUpTo254) {
  const Geometry g{1, 255, 1, 0};
  const Bytes raw = MakeRawImage(g, [](int c, int, int, int) { return static_cast<uint8_t>(c); });
  TempDir folder;
  WriteFile(folder / "long.img", raw);
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=255", "-n=1", "-s=128", "long.img"});
  EXPECT_EQ(result.out, Expected(Report({"1", "255", "1", "128", "250", DefaultDrive, "long.img", "long.td0"})));
  ASSERT_EQ(result.status, 0);
  EXPECT_TRUE(ReadFile(folder / "long.td0") == WrittenBy(g, 0, 0, raw));
}

TEST(SarnikImage, ShowsUnknownDriveTypeAndDataRateAsNumbers) {
  TempDir folder;
  WriteFile(folder / "odd.img", Bytes(128, 0x00));
  const ProgramResult result = RunSarnik(folder, {"-t=9", "-d=7", "-h=1", "-c=1", "-n=1", "odd.img"});
  EXPECT_EQ(result.out, Expected(Report({"1", "1", "1", "128", "7", "9", "odd.img", "odd.td0"})));
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(Slice(ReadFile(folder / "odd.td0"), 5, 2), (Bytes{7, 9}));
}

// The names themselves are derived by ReplaceExtension, tested with all its cases in the core;
// here the program uses it with its own extension and its platform's separators.
TEST(SarnikImage, DerivesTheDefaultOutputName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"disk.img", "disk.td0"},
      {"disk", "disk.td0"},
      {"dir.v1/disk", "dir.v1/disk.td0"},
      {"a.b\\disk", "a.b\\disk.td0"},  // a folder on Windows, a plain name elsewhere
  };
  for (const auto& [input, output] : cases) {
    SCOPED_TRACE(input);
    TempDir folder;
    std::filesystem::create_directory(folder / "dir.v1");
    std::filesystem::create_directory(folder / "a.b");
    WriteFile(folder / HostName(input), Bytes(128, 0xE5));
    const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=1", input});
    EXPECT_EQ(result.out, Expected(OneSectorReport(input, output)));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(folder / HostName(output)).size(), OneSectorImageSize);
  }
}

TEST(SarnikImage, NeverWritesOverItsInput) {
  const std::vector<std::vector<std::string>> cases = {
      {"disk.td0"},                // the default name equals the input name
      {"disk.td0", "./disk.td0"},  // another name of the same file
      {"disk.td0", "link.td0"},    // a link to it
  };
  const Bytes raw(128, 0xE5);
  for (const auto& names : cases) {
    SCOPED_TRACE(::testing::PrintToString(names));
    TempDir folder;
    WriteFile(folder / "disk.td0", raw);
    std::filesystem::create_symlink("disk.td0", folder / "link.td0");
    std::vector<std::string> args = {"-h=1", "-c=1", "-n=1"};
    args.insert(args.end(), names.begin(), names.end());
    const ProgramResult result = RunSarnik(folder, args);
    const std::string output = names.size() > 1 ? names[1] : names[0];
    EXPECT_EQ(result.out, Expected(OneSectorReport("disk.td0", output) + MessageLine(sarnik::text::SameFile)));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ReadFile(folder / "disk.td0"), raw);
    EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.td0", "link.td0"}));
  }
}

TEST(SarnikImage, AFailedWriteLeavesNoImageAndNoTemporaryFile) {
  const std::pair<std::string, Cause> targets[] = {
      {"taken", Cause::IsAFolder}, {"missing/out.td0", Cause::NoSuchFolder}, {"disk.img/out.td0", Cause::NotAFolder}};
  for (const auto& [target, cause] : targets) {
    SCOPED_TRACE(target);
    TempDir folder;
    WriteFile(folder / "disk.img", Bytes(128, 0xE5));
    std::filesystem::create_directory(folder / "taken");  // a folder where the image should go
    WriteFile(folder / "taken" / "kept", std::string_view("kept"));
    const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "-n=1", "disk.img", target});
    EXPECT_EQ(result.out, Expected(OneSectorReport("disk.img", target) + WithReason(sarnik::text::WriteFailed, cause)));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.img", "taken"}));
    EXPECT_EQ(ListDir(folder / "taken"), std::vector<std::string>{"kept"});
  }
}

// With --force an existing image is replaced without a question.
TEST(SarnikImage, ForceReplacesAnExistingImageWithoutAsking) {
  TempDir folder;
  WriteFile(folder / "disk.img", Bytes(128, 0xE5));
  WriteFile(folder / "disk.td0", std::string_view("an older image that is longer than the new one, by far"));
  const ProgramResult result = RunSarnik(folder, {"-h=1", "-c=1", "--force", "-n=1", "disk.img"});
  EXPECT_EQ(result.out, Expected(OneSectorReport("disk.img", "disk.td0")));
  EXPECT_EQ(result.status, 0);
  const Bytes image = ReadFile(folder / "disk.td0");
  ASSERT_EQ(image.size(), OneSectorImageSize);
  EXPECT_EQ(
      Slice(image, ImageHeaderSize + TrackHeaderSize, 13),
      (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, SectorCrc(Bytes(128, 0xE5)), 0x05, 0x00, 0x01, 0x40, 0x00, 0xE5, 0xE5}));
  EXPECT_EQ(ListDir(folder.path()), (std::vector<std::string>{"disk.img", "disk.td0"}));
}

// Without --force an existing file is asked about after the report and before the input is read:
// only an answer line of "y" or "Y" (a CR LF line end too) replaces it; any other answer, or none,
// leaves it as it was, reads nothing and ends with status 0.
TEST(SarnikImage, AsksBeforeReplacingAnExistingFile) {
  const std::string old = "an older image, with a comment and advanced compression";
  // The answer comes from no terminal, so the question's line is ended after it.
  const std::string report = OneSectorReport("disk.img", "disk.td0") + Line(sarnik::text::ReplaceQuestion);
  const std::string declined = Line(sarnik::text::NotReplaced);
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    bool inputThere;
    std::string out;  // after the report and the question
    bool replaced;
  };
  const Case cases[] = {
      {"y", "y\n", true, "", true},
      {"Y with a CR LF line end", "Y\r\n", true, "", true},
      {"y without a line end", "y", true, "", true},
      {"n", "n\n", true, declined, false},
      {"yes", "yes\n", true, declined, false},
      {"y after a blank", " y\n", true, declined, false},
      {"an empty line", "\n", true, declined, false},
      {"the end of the input", std::nullopt, true, declined, false},
      {"yes, then the input is missing", "y\n", false, WithReason(sarnik::text::OpenFailed, Cause::NoSuchFile), false},
      {"no, the input is never looked at", "n\n", false, declined, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    if (c.inputThere) WriteFile(folder / "disk.img", Bytes(128, 0xE5));
    WriteFile(folder / "disk.td0", old);
    const ProgramResult result =
        RunProgram("sarnik", {{"-h=1", "-c=1", "-n=1", "disk.img"}, c.answer, folder.path(), {}});
    EXPECT_EQ(result.out, Expected(report + c.out));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, c.out.empty() || c.out == declined ? 0 : 1);
    const Bytes image = ReadFile(folder / "disk.td0");
    if (c.replaced) {
      EXPECT_EQ(image.size(), OneSectorImageSize);
    } else {
      EXPECT_EQ(image, Text(old));
    }
    EXPECT_EQ(ListDir(folder.path()).size(), c.inputThere ? 2u : 1u);
  }
}

}  // namespace
}  // namespace td::test
