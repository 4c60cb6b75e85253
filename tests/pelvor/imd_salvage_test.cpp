// pelvor --salvage --to=imd: the ImageDisk image of what was read before a damaged or cut record,
// with the salvage's warning, status and JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "Corpus.h"
#include "ImdReader.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

using Json = nlohmann::json;

constexpr size_t HeaderLineSize = 31;  // "IMD 1.18: DD/MM/YYYY HH:MM:SS" and CR LF

std::string SalvageLine(size_t offset) {
  std::string line(pelvor::text::SalvageWarning);
  return line.append(std::to_string(offset)).append(pelvor::text::SalvageWarningEnd);
}

Bytes Counting(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i);
  return data;
}

// Two tracks of two 128-byte sectors; the second sector of the first track, numbered `number`,
// holds a block whose data does not match its CRC. It starts at 12 + 4 + 137.
Bytes DamagedImage(uint8_t number) {
  ImageBuilder b(1);
  b.track(2, 0, 0).sector({0, 0, 1, 0, 0, 0}, Counting(128));
  b.sector({0, 0, number, 0, 0, 0}, Bytes(128, 7), RawBlock(Bytes(128, 8)));
  b.track(2, 1, 0).sector({1, 0, 1, 0, 0, 0}, Bytes(128, 1)).sector({1, 0, 2, 0, 0, 0}, Bytes(128, 2));
  return b.end().build();
}
constexpr size_t DamagedSector = 153;

// Whether the sector is numbered within its track's count or past it (where no raw slot takes
// it, so only the ImageDisk image's walk checks its data), the file holds the first sector alone,
// in a track record of one sector; the damaged one is listed as missing, with no place in the file.
TEST(PelvorImdSalvage, StopsAtASectorWithABadCrcAndKeepsWhatCameBefore) {
  for (const uint8_t number : {uint8_t{2}, uint8_t{9}}) {
    SCOPED_TRACE(number);
    TempDir dir;
    WriteFile(dir / "bad.td0", DamagedImage(number));
    const ProgramResult failed = RunPelvor(dir, {"--to=imd", "bad.td0"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"bad.td0"});

    const ProgramResult salvaged = RunPelvor(dir, {"--salvage", "--to=imd", "bad.td0"});
    EXPECT_EQ(salvaged.status, 2);
    EXPECT_TRUE(salvaged.out.ends_with(Expected(Line(SalvageLine(DamagedSector))))) << salvaged.out;
    const Bytes file = ReadFile(dir / "bad.imd");
    ASSERT_GT(file.size(), HeaderLineSize);
    const Bytes track = Concat({{0x1A, 5, 0, 0, 1, 0, 1, 1}, Counting(128)});
    EXPECT_EQ(Slice(file, HeaderLineSize, file.size() - HeaderLineSize), track);

    const ProgramResult json = RunPelvor(dir, {"--salvage", "--to=imd", "--json", "--force", "bad.td0"});
    EXPECT_EQ(json.status, 2);
    const Json object = Json::parse(json.out);
    EXPECT_EQ(object["salvage"], (Json{{"offset", DamagedSector}, {"error", "bad-crc"}}));
    EXPECT_EQ(object["counts"]["placed"], 1);
    EXPECT_EQ(object["counts"]["missing"], 1);
    ASSERT_EQ(object["tracks"].size(), 1u);
    const Json& sectors = object["tracks"][0]["sectors"];
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[0]["offset"], HeaderLineSize + 7);
    EXPECT_EQ(sectors[0]["reason"], nullptr);
    EXPECT_EQ(sectors[1]["number"], number);
    EXPECT_EQ(sectors[1]["offset"], nullptr);
    EXPECT_EQ(sectors[1]["reason"], "missing");
  }
}

bool SameSector(const ImdReadSector& a, const ImdReadSector& b) {
  return a.number == b.number && a.cylinder == b.cylinder && a.head == b.head && a.size == b.size && a.type == b.type &&
         a.data == b.data;
}

// Checks a salvaged file against the full one: each of its tracks is the full file's track of that
// place, holding the first sectors of it. Returns the number of sectors it holds.
size_t CheckAgainstFull(const ImdFile& cut, const ImdFile& full) {
  EXPECT_LE(cut.tracks.size(), full.tracks.size());
  for (size_t t = 0; t < cut.tracks.size() && t < full.tracks.size(); ++t) {
    const ImdReadTrack& a = cut.tracks[t];
    const ImdReadTrack& b = full.tracks[t];
    EXPECT_EQ(a.mode, b.mode) << "track " << t;
    EXPECT_EQ(a.cylinder, b.cylinder) << "track " << t;
    EXPECT_EQ(a.Side(), b.Side()) << "track " << t;
    EXPECT_LE(a.sectors.size(), b.sectors.size()) << "track " << t;
    // Only the last track can be one read in part.
    if (t + 1 < cut.tracks.size()) {
      EXPECT_EQ(a.sectors.size(), b.sectors.size()) << "track " << t;
    }
    for (size_t s = 0; s < a.sectors.size() && s < b.sectors.size(); ++s) {
      EXPECT_TRUE(SameSector(a.sectors[s], b.sectors[s])) << "track " << t << " sector " << s;
    }
  }
  return cut.Sectors();
}

// The offsets the JSON gives of the sectors written are those of the file's type bytes.
void CheckListing(const Json& json, const ImdFile& file) {
  std::set<size_t> listed;
  for (const Json& track : json["tracks"]) {
    for (const Json& sector : track["sectors"]) {
      if (sector["reason"].is_null()) {
        listed.insert(sector["offset"].get<size_t>());
      } else {
        EXPECT_TRUE(sector["offset"].is_null());
      }
    }
  }
  std::set<size_t> stored;
  for (const ImdReadTrack& track : file.tracks) {
    for (const ImdReadSector& sector : track.sectors) stored.insert(sector.offset);
  }
  EXPECT_EQ(listed, stored);
}

// Every cut of a plain and of a compressed real image, 997 bytes apart, converted by one batch
// with --salvage --to=imd: each warns; its file reads back, every sector it holds is that of the
// full conversion's file, the JSON places them where they are; the sectors held and where reading
// stopped only grow with the cut.
TEST(PelvorImdSalvage, EveryCutOfRealImagesKeepsTheSectorsReadBeforeIt) {
  for (const char* image : {"plain/td215.td0", "adv/td215.td0"}) {
    SCOPED_TRACE(image);
    TD_CORPUS_OR_SKIP(path, image);
    TempDir dir;
    const Bytes bytes = ReadFile(path);
    WriteFile(dir / "full.td0", bytes);
    ASSERT_EQ(RunPelvor(dir, {"--to=imd", "full.td0"}).status, 0);
    const ImdFile full = ReadImd(ReadFile(dir / "full.imd"));
    ASSERT_EQ(full.error, "");
    std::vector<std::string> arguments{"--output-dir=out", "--salvage", "--to=imd", "--json"};
    const size_t options = arguments.size();
    for (size_t length = 997; length < bytes.size(); length += 997) {
      arguments.push_back(std::string("cut").append(std::to_string(100000 + length)).append(".td0"));
      WriteFile(dir / arguments.back(), Slice(bytes, 0, length));
    }
    const ProgramResult result = RunPelvor(dir, arguments);
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), arguments.size() - options + 1);
    size_t lastOffset = 0;
    size_t lastSectors = 0;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      const std::string& name = arguments[k + options];
      SCOPED_TRACE(name);
      const Json json = Json::parse(lines[k]);
      ASSERT_EQ(json["status"], "warnings");
      if (!json["salvage"].is_null()) {
        EXPECT_GE(json["salvage"]["offset"].get<size_t>(), lastOffset);
        lastOffset = json["salvage"]["offset"].get<size_t>();
      }
      const ImdFile cut = ReadImd(ReadFile(dir / "out" / name.substr(0, name.size() - 4).append(".imd")));
      ASSERT_EQ(cut.error, "");
      const size_t sectors = CheckAgainstFull(cut, full);
      EXPECT_GE(sectors, lastSectors);
      lastSectors = sectors;
      CheckListing(json, cut);
    }
    EXPECT_GT(lastSectors, 0u);
  }
}

}  // namespace
}  // namespace td::test
