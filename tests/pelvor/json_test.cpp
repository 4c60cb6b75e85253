// pelvor --json: one JSON object on standard output for scripts, with --info or a conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "Corpus.h"
#include "ImageBuilder.h"
#include "ImageFile.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

using Json = nlohmann::json;

#if defined(__SANITIZE_ADDRESS__)
#define TD_SANITIZED_BUILD
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TD_SANITIZED_BUILD
#endif
#endif
#ifdef TD_SANITIZED_BUILD
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif

// The length is 128 shifted left by the size code, so the code 0 used below gives 128 bytes.
Bytes Sector(uint8_t sizeCode, uint8_t fill) { return Bytes(size_t{128} << sizeCode, fill); }

// Runs pelvor and parses what it printed, which must be one JSON object and nothing else.
Json RunJson(const TempDir& dir, std::vector<std::string> arguments, int status) {
  // The "y" on standard input must have no effect: the test of an existing output below expects
  // the file to be kept in spite of it.
  const ProgramResult result = RunPelvor(dir, std::move(arguments), "y\n");
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.back(), '\n');
  // The parser throws on broken JSON and on any further text after the first value, and GoogleTest
  // reports the exception as a failure of the calling test.
  return Json::parse(result.out);
}

TEST(PelvorJson, InfoListsEverySectorWithWhereItLandsAndWhy) {
  ImageBuilder b(1);
  b.comment({0, 8, 93, 5, 15, 12, 34, 56},
            Bytes{0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2, 0, 0});  // "Привет" in code page 866
  b.track(3, 0, 0)
      .sector({0, 0, 1, 0, 0x04, 0}, Sector(0, 1))
      .sector({0, 0, 2, 0, 0x02, 0}, Sector(0, 2))
      .sector({0, 0, 1, 0, 0, 0}, Sector(0, 3));
  b.track(0, 1, 0);
  TempDir dir;
  WriteFile(dir / "disk.td0", b.end().build());
  const Json json = RunJson(dir, {"--json", "--info", "disk.td0"}, 2);
  EXPECT_EQ(json["schema"], 1);
  EXPECT_EQ(json["file"], "disk.td0");
  EXPECT_EQ(json["status"], "warnings");
  EXPECT_TRUE(json["error"].is_null());
  EXPECT_EQ(json["format"], "plain");
  EXPECT_EQ(json["header"]["signature"], "TD");
  EXPECT_EQ(json["header"]["version"], 0x15);
  EXPECT_EQ(json["header"]["stepping"], 0x80);
  EXPECT_EQ(json["comment"], (Json{{"date", "1993-06-15T12:34:56"}, {"text", "Привет"}}));
  EXPECT_EQ(json["geometry"],
            (Json{{"heads", 1}, {"cylinders", 2}, {"sectors", 2}, {"sectorSize", 128}, {"imageSize", 512}}));
  EXPECT_EQ(json["counts"], (Json{{"tracks", 2},
                                  {"sectors", 3},
                                  {"placed", 2},
                                  {"lost", 1},
                                  {"otherSize", 0},
                                  {"crcError", 1},
                                  {"deleted", 1},
                                  {"noData", 0},
                                  {"madeUp", 0},
                                  {"missing", 0}}));
  EXPECT_EQ(json["endRecord"], true);
  EXPECT_TRUE(json["salvage"].is_null());
  ASSERT_EQ(json["tracks"].size(), 2u);
  const Json& first = json["tracks"][0];
  EXPECT_EQ(first["fm"], false);
  ASSERT_EQ(first["sectors"].size(), 3u);
  EXPECT_EQ(first["sectors"][0], (Json{{"cylinder", 0},
                                       {"head", 0},
                                       {"number", 1},
                                       {"size", 128},
                                       {"flags", 4},
                                       {"offset", 0},
                                       {"reason", nullptr}}));
  EXPECT_EQ(first["sectors"][1]["offset"], 128);
  EXPECT_TRUE(first["sectors"][2]["offset"].is_null());
  EXPECT_EQ(first["sectors"][2]["reason"], "repeated");
  EXPECT_EQ(json["tracks"][1],
            (Json{{"cylinder", 1}, {"head", 0}, {"fm", false}, {"sectors", Json::array()}, {"read", true}}));
  EXPECT_TRUE(json["output"].is_null());
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.td0"}));
}

// The comment's text drops its trailing zero bytes and ends a line at each other one; its date is
// null when it names no real day.
TEST(PelvorJson, TheCommentGivesItsTextAndDate) {
  const struct {
    const char* name;
    CommentHeader header;
    Bytes text;
    Json comment;
  } cases[] = {
      {"lines",
       {0, 5, 93, 5, 15, 12, 34, 56},
       {'A', 0, 'B', 0, 0},
       {{"date", "1993-06-15T12:34:56"}, {"text", "A\nB"}}},
      {"zero bytes only", {0, 3, 93, 5, 15, 12, 34, 56}, {0, 0, 0}, {{"date", "1993-06-15T12:34:56"}, {"text", ""}}},
      {"empty", {0, 0, 93, 5, 15, 12, 34, 56}, {}, {{"date", "1993-06-15T12:34:56"}, {"text", ""}}},
      {"31 September", {0, 1, 93, 8, 31, 0, 0, 0}, {'x'}, {{"date", nullptr}, {"text", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ImageBuilder b(1);
    b.comment(c.header, c.text).track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 1));
    TempDir dir;
    WriteFile(dir / "disk.td0", b.end().build());
    const Json json = RunJson(dir, {"--json", "--info", "disk.td0"}, 0);
    EXPECT_EQ(json["header"]["stepping"], 0x80);
    EXPECT_EQ(json["comment"], c.comment);
  }
}

// Without a question to ask, an existing output is kept unless --force says to replace it.
TEST(PelvorJson, AConversionSaysWhatBecameOfTheOutput) {
  const Geometry disk{1, 1, 2, 0};
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage(disk));
  const Json written = RunJson(dir, {"disk.td0", "--json"}, 0);
  EXPECT_EQ(written["status"], "ok");
  EXPECT_EQ(written["output"], (Json{{"name", "disk.dsk"}, {"written", true}, {"reason", nullptr}, {"kind", "raw"}}));
  EXPECT_EQ(ReadFile(dir / "disk.dsk"), MakeRawImage(disk));

  WriteFile(dir / "disk.dsk", "old");
  const Json kept = RunJson(dir, {"--json", "disk.td0"}, 0);
  EXPECT_EQ(kept["output"], (Json{{"name", "disk.dsk"}, {"written", false}, {"reason", "exists"}, {"kind", "raw"}}));
  EXPECT_EQ(ReadFile(dir / "disk.dsk"), Text("old"));

  const Json forced = RunJson(dir, {"--json", "--force", "disk.td0"}, 0);
  EXPECT_EQ(forced["output"]["written"], true);
  EXPECT_EQ(ReadFile(dir / "disk.dsk"), MakeRawImage(disk));
}

TEST(PelvorJson, AFailedRunNamesItsError) {
  TempDir dir;
  WriteFile(dir / "disk.td0", MakePlainImage({1, 1, 2, 0}));
  WriteFile(dir / "text.td0", "not an image");
  WriteFile(dir / "empty.td0", "");
  WriteFile(dir / "cut.td0", Slice(MakePlainImage({1, 1, 2, 0}), 0, 30));
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
    bool loaded;
  } cases[] = {
      {"missing", {"--json", "missing.td0"}, "read-failed", false},
      {"empty", {"--json", "empty.td0"}, "empty", false},
      {"not an image", {"--json", "--info", "text.td0"}, "bad-signature", false},
      {"a cut file", {"--json", "cut.td0"}, "truncated", false},
      {"the same file", {"--json", "disk.td0", "disk.td0"}, "same-file", true},
      {"no such folder", {"--json", "disk.td0", "nowhere/disk.dsk"}, "write-failed", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json json = RunJson(dir, c.arguments, 1);
    EXPECT_EQ(json["status"], "failed");
    EXPECT_EQ(json["error"], c.error);
    EXPECT_EQ(json["geometry"].is_null(), !c.loaded);
    EXPECT_EQ(json["tracks"].is_null(), !c.loaded);
  }
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"cut.td0", "disk.td0", "empty.td0", "text.td0"}));
}

// An image on standard input names no output: none is made up ("-.dsk"). The run stops before it
// reads anything, in JSON as on the console, so that what is not an image is refused the same way.
TEST(PelvorJson, AnImageOnStandardInputWithoutAnOutputNameIsRefused) {
  const Bytes image = MakePlainImage({1, 1, 2, 0});
  for (const std::string& input : {std::string(image.begin(), image.end()), std::string("x\n")}) {
    SCOPED_TRACE(input.size());
    TempDir dir;
    const ProgramResult result = RunPelvor(dir, {"--json", "-"}, input);
    EXPECT_EQ(result.status, 1);
    const Json json = Json::parse(result.out);
    EXPECT_EQ(json["error"], "no-output-name");
    EXPECT_TRUE(json["format"].is_null());
    EXPECT_TRUE(json["output"].is_null());
    const ProgramResult text = RunPelvor(dir, {"-"}, input);
    EXPECT_EQ(text.out, Expected(InputLine("-") + Line(pelvor::text::NeedsOutputName)));
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(ListDir(dir.path()).empty());
  }
}

// Memory running out is one more failure the JSON object tells of; on the console it is the load's
// message. A limit on the address space leaves no room for the bytes of an image of 1.5 GB (a file
// of holes after a plain image's header), as the 32-bit address space leaves none for larger ones
// on Windows; the sanitizers need more than it leaves.
TEST(PelvorJson, MemoryRunningOutIsTheObjectsError) {
  if (WindowsTarget) GTEST_SKIP() << "the Windows programs run out of their own address space";
  if (SanitizedBuild) GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
  TempDir dir;
  if (!HolesFit(dir.path())) GTEST_SKIP() << "a file system without holes: 1.5 GB to write";
  WriteFile(dir / "big.td0", MakePlainImage({1, 1, 1, 0}));
  std::filesystem::resize_file(dir / "big.td0", uint64_t{3} << 29);
  const ProgramRun run{.arguments = {"--json", "big.td0"}, .workDir = dir.path(), .addressSpace = uint64_t{1} << 30};
  const ProgramResult json = RunProgram("pelvor", run);
  EXPECT_EQ(json.out.rfind(R"({"schema":1,"file":"big.td0","status":"failed","error":"no-memory",)", 0), 0u)
      << json.out;
  EXPECT_EQ(json.err, "");
  EXPECT_EQ(json.status, 1);
  ProgramRun console = run;
  console.arguments = {"big.td0"};
  const ProgramResult text = RunProgram("pelvor", console);
  EXPECT_EQ(text.out, InputLine("big.td0") + Line(pelvor::text::NoMemory));
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"big.td0"});
}

// An image of a few bytes a sector whose listing is large: a sector with data, then 4096 records
// of the same track with 254 sectors without data each. Its raw image is one sector, its listing
// some 32 MiB, its JSON tracks some 90 MiB.
Bytes ImageOfALongListing() {
  ImageBuilder image(1);
  image.track(1, 0, 0).sector({0, 0, 1, 0, 0, 0}, Sector(0, 0xE5));
  for (int track = 0; track < 4096; ++track) {
    image.track(254, 0, 0);
    for (int sector = 0; sector < 254; ++sector) image.sector({0, 0, 1, 0, 0x10, 0}, {});
  }
  return image.end().build();
}

// Memory that runs out while the object itself is made, after the image has loaded: the object of
// that failure is written all the same, and an existing target stays as it was.
TEST(PelvorJson, MemoryRunningOutWhileTheObjectIsMadeIsTheObjectsError) {
  if (WindowsTarget) GTEST_SKIP() << "the Windows programs run out of their own address space";
  if (SanitizedBuild) GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
  TempDir dir;
  WriteFile(dir / "long.td0", ImageOfALongListing());
  const uint64_t limit = uint64_t{128} << 20;
  // The load fits in the limit: a conversion on the console writes its image.
  ProgramRun console{.arguments = {"long.td0"}, .workDir = dir.path(), .addressSpace = limit};
  EXPECT_EQ(RunProgram("pelvor", console).status, 0);
  ASSERT_EQ(ReadFile(dir / "long.dsk"), Sector(0, 0xE5));
  const std::vector<std::string> runs[] = {{"--json", "--info", "long.td0"}, {"--json", "--force", "long.td0"}};
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments[1]);
    WriteFile(dir / "long.dsk", Text("old"));
    const ProgramResult json =
        RunProgram("pelvor", {.arguments = arguments, .workDir = dir.path(), .addressSpace = limit});
    EXPECT_EQ(json.out,
              R"({"schema":1,"file":"long.td0","status":"failed","error":"no-memory","detail":null,"format":null,)"
              R"("header":null,"comment":null,"geometry":null,"counts":null,"endRecord":null,)"
              R"("salvage":null,"tracks":null,"output":null})"
              "\n");
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(ReadFile(dir / "long.dsk"), Text("old"));
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"long.dsk", "long.td0"}));
  }
  // A batch gives that image's object the same way, then the summary; nothing is written.
  const ProgramResult batch = RunProgram("pelvor", {.arguments = {"--json", "--jobs=1", "--output-dir=out", "long.td0"},
                                                    .workDir = dir.path(),
                                                    .addressSpace = limit});
  EXPECT_EQ(batch.out,
            R"({"schema":1,"file":"long.td0","status":"failed","error":"no-memory","detail":null,"format":null,)"
            R"("header":null,"comment":null,"geometry":null,"counts":null,"endRecord":null,)"
            R"("salvage":null,"tracks":null,"output":null})"
            "\n"
            R"({"schema":1,"summary":{"images":1,"ok":0,"warnings":0,"failed":1}})"
            "\n");
  EXPECT_EQ(batch.err, "");
  EXPECT_EQ(batch.status, 1);
  EXPECT_TRUE(ListDir(dir / "out").empty());
}

// A name that is not UTF-8 keeps every byte it can and shows each other byte as U+FFFD.
TEST(PelvorJson, ANameThatIsNotUtf8GetsAReplacementForEachBadByte) {
  if (WindowsTarget) GTEST_SKIP() << "names are ANSI code page text on Windows";
  TempDir dir;
  // 0xFF can't occur in UTF-8, C3 A9 is a whole character, and E2 82 is the start of a three-byte
  // one cut short by the dot. The expected name therefore keeps C3 A9 and has three replacements,
  // one for 0xFF and one each for E2 and 82.
  const std::string name = "d\xFF\xC3\xA9\xE2\x82.td0";
  WriteFile(dir / name, MakePlainImage({1, 1, 1, 0}));
  const Json json = RunJson(dir, {"--json", "--info", name}, 0);
  EXPECT_EQ(json["file"], "d\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD.td0");
}

// Every image of the corpus: its JSON counts are those the image core finds.
TEST(PelvorJson, CorpusImagesCountAsTheCoreCounts) {
  TD_CORPUS_OR_SKIP(readme, "README.md");
  int checked = 0;
  for (const char* folder : {"plain", "adv", "old"}) {
    const std::filesystem::path images = readme.parent_path() / folder;
    for (const std::string& name : ListDir(images)) {
      SCOPED_TRACE(std::string(folder) + "/" + name);
      const std::string path = (images / name).string();
      ImageInfo info;
      RawImage raw;
      ASSERT_EQ(LoadImage(path, info, raw, LoadCheckCrc), ImageOk);
      TempDir dir;
      const Json json = RunJson(dir, {"--json", "--info", path}, 0);
      EXPECT_EQ(json["status"], "ok");
      EXPECT_EQ(json["geometry"]["imageSize"], info.imageSize);
      const SectorCounts& c = info.counts;
      EXPECT_EQ(json["counts"], (Json{{"tracks", c.tracks},
                                      {"sectors", c.sectors},
                                      {"placed", c.placed},
                                      {"lost", c.Lost()},
                                      {"otherSize", c.otherSize},
                                      {"crcError", c.crcError},
                                      {"deleted", c.deleted},
                                      {"noData", c.noData},
                                      {"madeUp", c.madeUp},
                                      {"missing", 0}}));
      size_t listed = 0;
      for (const Json& track : json["tracks"]) listed += track["sectors"].size();
      EXPECT_EQ(listed, c.sectors);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace td::test
