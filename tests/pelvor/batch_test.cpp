// pelvor --output-dir=DIR IMAGE...: each image converted as a single run converts it, the reports
// whole and in the order of the names, a summary, the refusals of the whole batch, the question
// per file, the progress line on a terminal only, and salvage of every cut of real images.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "Corpus.h"
#include "ImageBuilder.h"
#include "PelvorRun.h"
#include "Reasons.h"

namespace td::test {
namespace {

using Json = nlohmann::json;

std::string Summary(size_t images, size_t ok, size_t warnings, size_t failed) {
  std::ostringstream line;
  line << pelvor::text::SummaryImages << images << pelvor::text::SummaryOk << ok << pelvor::text::SummaryWarnings
       << warnings << pelvor::text::SummaryFailed << failed;
  return Line(line.str());
}

// A name made of parts, without the temporaries of operator+ (which gcc 12 warns about).
std::string Name(std::initializer_list<std::string_view> parts) {
  std::string name;
  for (std::string_view part : parts) name += part;
  return name;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reports shown one after the other, an empty line between two where the first ends in none.
std::string Joined(const std::vector<std::string>& reports, const std::string& summary) {
  std::string joined;
  bool blank = true;
  for (const std::string& report : reports) {
    if (!blank) joined += Expected("\n");
    joined += report;
    blank = EndsWith(report, Expected("\n\n"));
  }
  if (!blank) joined += Expected("\n");
  return joined + Expected(summary);
}

// Real images, one damaged in a sector's data and one cut, in a folder of their own.
std::vector<std::string> PutImages(const TempDir& dir) {
  std::vector<std::string> names;
  const auto put = [&](const std::string& name, const Bytes& bytes) {
    WriteFile(dir / "in" / name, bytes);
    names.push_back(Name({"in/", name}));
  };
  std::filesystem::create_directory(dir / "in");
  for (const char* image : {"adv/sector_test_360k.td0", "plain/td215.td0", "old/td105.td0", "adv/Transylvania.td0"}) {
    const auto path = CorpusFile(image);
    if (!path) return {};
    std::string name = image;
    name[name.find('/')] = '-';
    put(name, ReadFile(*path));
  }
  Bytes damaged = ReadFile(*CorpusFile("plain/td215.td0"));
  damaged[20000] ^= 0x55;
  put("damaged.td0", damaged);
  const Bytes cut = ReadFile(*CorpusFile("adv/td215.td0"));
  put("cut.td0", Slice(cut, 0, cut.size() / 2));
  return names;
}

std::string OutputOf(const std::string& name) {
  return Name({"out/", std::filesystem::path(name).stem().string(), ".dsk"});
}

TEST(PelvorBatch, ConvertsEachImageAsASingleRunDoes) {
  TD_CORPUS_OR_SKIP(readme, "README.md");
  TempDir dir;
  const std::vector<std::string> names = PutImages(dir);
  ASSERT_FALSE(names.empty());
  for (const bool salvage : {false, true}) {
    SCOPED_TRACE(salvage ? "--salvage" : "");
    const std::vector<std::string> options =
        salvage ? std::vector<std::string>{"--salvage"} : std::vector<std::string>{};
    // The single runs, into the names the batch gives their outputs.
    std::filesystem::create_directory(dir / "out");
    std::vector<std::string> reports, objects;
    std::vector<Bytes> outputs;
    for (const std::string& name : names) {
      std::vector<std::string> single = options;
      single.insert(single.end(), {name, OutputOf(name)});
      reports.push_back(RunPelvor(dir, single).out);
      outputs.push_back(std::filesystem::exists(dir / OutputOf(name)) ? ReadFile(dir / OutputOf(name)) : Bytes{});
      std::filesystem::remove(dir / OutputOf(name));
      single.push_back("--json");
      objects.push_back(RunPelvor(dir, single).out);
      std::filesystem::remove(dir / OutputOf(name));
    }
    std::filesystem::remove(dir / "out");
    const std::string summary = salvage ? Summary(6, 4, 2, 0) : Summary(6, 4, 0, 2);
    for (const char* jobs : {"--jobs=1", "--jobs=4"}) {
      SCOPED_TRACE(jobs);
      std::vector<std::string> batch = options;
      batch.insert(batch.end(), {"--output-dir=out", jobs});
      batch.insert(batch.end(), names.begin(), names.end());
      const ProgramResult result = RunPelvor(dir, batch);
      EXPECT_EQ(result.out, Joined(reports, summary));
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, salvage ? 2 : 1);
      for (size_t i = 0; i < names.size(); ++i) {
        const auto output = dir / OutputOf(names[i]);
        EXPECT_EQ(std::filesystem::exists(output), !outputs[i].empty()) << names[i];
        if (!outputs[i].empty()) {
          EXPECT_TRUE(ReadFile(output) == outputs[i]) << names[i];
        }
      }
      std::filesystem::remove_all(dir / "out");

      batch.push_back("--json");
      const ProgramResult json = RunPelvor(dir, batch);
      const std::vector<std::string> lines = Lines(json.out);
      ASSERT_EQ(lines.size(), names.size() + 1);
      for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(lines[i], objects[i]) << names[i];
      const Json counts = salvage ? Json{{"images", 6}, {"ok", 4}, {"warnings", 2}, {"failed", 0}}
                                  : Json{{"images", 6}, {"ok", 4}, {"warnings", 0}, {"failed", 2}};
      EXPECT_EQ(Json::parse(lines.back()), (Json{{"schema", 1}, {"summary", counts}}));
      EXPECT_EQ(json.status, salvage ? 2 : 1);
      std::filesystem::remove_all(dir / "out");
    }
  }
}

// --info lists every image as a single --info run does and writes nothing, no folder either.
TEST(PelvorBatch, InfoListsEveryImageAndWritesNothing) {
  TempDir dir;
  WriteFile(dir / "a.td0", MakePlainImage({1, 1, 2, 0}));
  WriteFile(dir / "b.td0", Slice(MakePlainImage({1, 2, 2, 0}), 0, 200));
  const std::vector<std::string> reports = {RunPelvor(dir, {"--info", "a.td0"}).out,
                                            RunPelvor(dir, {"--info", "b.td0"}).out};
  const ProgramResult result = RunPelvor(dir, {"--output-dir=out", "--info", "a.td0", "b.td0"});
  EXPECT_EQ(result.out, Joined(reports, Summary(2, 1, 0, 1)));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.td0", "b.td0"}));
}

// Refused as a whole before anything is read or written: two images into one file (letter case
// aside), standard input among the images, a folder whose parent is missing.
TEST(PelvorBatch, RefusesTheWholeBatchBeforeAnythingIsWritten) {
  const std::string collision =
      std::string(pelvor::text::CollisionStart) + "a.td0" + std::string(pelvor::text::CollisionAnd) + "sub/A.TD0" +
      std::string(pelvor::text::CollisionInto) + "out/a.dsk" + std::string(pelvor::text::CollisionEnd);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
    std::string key;
  } cases[] = {
      {"one output name", {"--output-dir=out", "a.td0", "b.td0", "sub/A.TD0"}, Line(collision), "name-collision"},
      {"standard input", {"--output-dir=out", "a.td0", "-"}, Line(pelvor::text::StreamInBatch), "stream-in-batch"},
      {"no parent folder",
       {"--output-dir=none/out", "a.td0"},
       std::string(pelvor::text::NoOutputFolder) + "none/out: " + std::string(ReasonText(Cause::NoSuchFolder)) + "\n",
       "no-output-folder"},
      {"a file as the parent folder",
       {"--output-dir=a.td0/out", "a.td0"},
       std::string(pelvor::text::NoOutputFolder) + "a.td0/out: " + std::string(ReasonText(Cause::NotAFolder)) + "\n",
       "no-output-folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    for (const char* name : {"a.td0", "b.td0", "sub/A.TD0"}) WriteFile(dir / name, MakePlainImage({1, 1, 2, 0}));
    const size_t count = c.arguments.size() - 1;
    const ProgramResult result = RunPelvor(dir, c.arguments);
    EXPECT_EQ(result.out, Expected(c.message + Summary(count, 0, 0, count)));
    EXPECT_EQ(result.status, 1);
    std::vector<std::string> json = c.arguments;
    json.push_back("--json");
    const std::vector<std::string> lines = Lines(RunPelvor(dir, json).out);
    ASSERT_EQ(lines.size(), 2u);
    const Json refusal = Json::parse(lines[0]);
    EXPECT_EQ(refusal["error"], c.key);
    EXPECT_EQ(refusal.contains("detail") && refusal.at("detail").is_string(), c.key == "no-output-folder");
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"a.td0", "b.td0", "sub"}));
  }
}

// Each existing output is asked about in its turn, after its image's report; --force asks nothing.
TEST(PelvorBatch, AsksBeforeReplacingEachExistingFile) {
  TempDir dir;
  const Geometry disk{1, 1, 2, 0};
  std::filesystem::create_directory(dir / "out");
  for (const char* name : {"a", "b", "c"}) {
    WriteFile(dir / Name({name, ".td0"}), MakePlainImage(disk));
    if (*name != 'b') WriteFile(dir / "out" / Name({name, ".dsk"}), "old");
  }
  const std::string report = ReportLines({1, 1, 2, 128, 256, 0});
  const ProgramResult result = RunPelvor(dir, {"--output-dir=out", "a.td0", "b.td0", "c.td0"}, "y\nn\n");
  // Standard input is no terminal: the question's line is ended after the answer.
  EXPECT_EQ(result.out,
            Expected(InputLine("a.td0") + report + OutputLines("out/a.dsk") + Question + "\n" + InputLine("b.td0") +
                     report + OutputLines("out/b.dsk") + InputLine("c.td0") + report + OutputLines("out/c.dsk") +
                     Question + Line(pelvor::text::NotReplaced) + "\n" + Summary(3, 3, 0, 0)));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(ReadFile(dir / "out" / "a.dsk") == MakeRawImage(disk));
  EXPECT_TRUE(ReadFile(dir / "out" / "b.dsk") == MakeRawImage(disk));
  EXPECT_EQ(ReadText(dir / "out" / "c.dsk"), "old");
  const ProgramResult forced = RunPelvor(dir, {"--output-dir=out", "--force", "a.td0", "b.td0", "c.td0"});
  EXPECT_EQ(forced.out.find(Question), std::string::npos);
  EXPECT_TRUE(ReadFile(dir / "out" / "c.dsk") == MakeRawImage(disk));
}

// The progress line is drawn and cleared on a terminal (here standard output and standard error
// are one); in a pipe standard error stays empty.
TEST(PelvorBatch, ShowsTheProgressLineOnATerminalOnly) {
  if (WindowsTarget) GTEST_SKIP() << "standard error is no terminal under the tests' wine";
  TempDir dir;
  for (const char* name : {"a.td0", "b.td0"}) WriteFile(dir / name, MakePlainImage({1, 1, 2, 0}));
  const ProgramResult piped = RunPelvor(dir, {"--output-dir=out", "--jobs=1", "a.td0", "b.td0"});
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);
  std::filesystem::remove_all(dir / "out");
  ProgramRun run{{"--output-dir=out", "--jobs=1", "a.td0", "b.td0"}, std::nullopt, dir.path()};
  run.terminal = true;
  const ProgramResult shown = RunProgram("pelvor", run);
  EXPECT_EQ(shown.status, 0);
  for (const char* drawn : {"\r[0/2] a.td0\r           \r", "\r[1/2] b.td0\r           \r"}) {
    EXPECT_NE(shown.out.find(drawn), std::string::npos) << drawn;
  }
}

// Every cut of a plain and of a compressed real image, 997 bytes apart, converted by one batch
// with --salvage: each warns; its raw image holds the full conversion's data in every sector the
// listing does not call missing, zeros in those; where reading stopped only moves on with the cut.
TEST(PelvorBatch, SalvagesEveryCutOfRealImages) {
  for (const char* image : {"plain/td215.td0", "adv/td215.td0"}) {
    SCOPED_TRACE(image);
    TD_CORPUS_OR_SKIP(path, image);
    TempDir dir;
    const Bytes file = ReadFile(path);
    WriteFile(dir / "full.td0", file);
    ASSERT_EQ(RunPelvor(dir, {"full.td0"}).status, 0);
    const Bytes full = ReadFile(dir / "full.dsk");
    std::vector<std::string> arguments{"--output-dir=out", "--salvage", "--json"};
    for (size_t length = 997; length < file.size(); length += 997) {
      const std::string name = Name({"cut", std::to_string(100000 + length), ".td0"});
      WriteFile(dir / name, Slice(file, 0, length));
      arguments.push_back(name);
    }
    const ProgramResult result = RunPelvor(dir, arguments);
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), arguments.size() - 3 + 1);
    size_t lastOffset = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const Json json = Json::parse(lines[k]);
      SCOPED_TRACE(json["file"].get<std::string>());
      ASSERT_EQ(json["status"], "warnings");
      if (!json["salvage"].is_null()) {
        EXPECT_GE(json["salvage"]["offset"].get<size_t>(), lastOffset);
        lastOffset = json["salvage"]["offset"].get<size_t>();
      }
      const Json& g = json["geometry"];
      const size_t size = g["sectorSize"], heads = g["heads"], sectors = g["sectors"];
      const Bytes raw = ReadFile(dir / OutputOf(arguments[k + 3]));
      ASSERT_EQ(raw.size(), g["imageSize"].get<size_t>());
      std::vector<bool> missing(raw.size() / size);
      for (const Json& track : json["tracks"]) {
        for (const Json& sector : track["sectors"]) {
          if (sector["reason"] == "missing" && !sector["offset"].is_null())
            missing[sector["offset"].get<size_t>() / size] = true;
        }
      }
      for (size_t slot = 0; slot < missing.size(); ++slot) {
        const size_t cylinder = slot / (heads * sectors), head = slot / sectors % heads;
        const size_t fullSlot = (cylinder * 2 + head) * 9 + slot % sectors;  // the full disk: 2 sides, 9 sectors
        const Bytes sector = Slice(raw, slot * size, size);
        EXPECT_TRUE(missing[slot] ? sector == Bytes(size) : sector == Slice(full, fullSlot * size, size)) << slot;
      }
    }
  }
}

}  // namespace
}  // namespace td::test
