// Fuzz target: for any bytes that load as an image file, the ImageDisk image written from its
// records reads back with the test reader, every sector record is in it where pelvor's JSON form
// lists it (with the same ID, size, data and mark) or is listed as made-up or repeated, and the
// JSON's counts are those of the file. Inputs whose geometry asks for more than 64 MB are skipped.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "ImageDiskOutput.h"
#include "ImageSteps.h"
#include "ImdCheck.h"
#include "JsonReport.h"

namespace {

using td::fuzz::Check;
using Json = nlohmann::json;

constexpr uint32_t MaxLoadedSize = 64u << 20;

// The listing as the JSON object gives it: each sector's offset and reason.
td::ImageListing ListingOf(const Json& tracks) {
  td::ImageListing listing;
  for (const Json& track : tracks) {
    td::ListedTrack& listed = listing.tracks.emplace_back();
    for (const Json& sector : track["sectors"]) {
      td::ListedSector& s = listed.sectors.emplace_back();
      if (!sector["offset"].is_null()) s.offset = sector["offset"].get<size_t>();
      const Json& reason = sector["reason"];
      Check(reason.is_null() || reason == "repeated" || reason == "made-up");
      if (!reason.is_null()) s.reason = reason == "repeated" ? td::SectorLoss::Repeated : td::SectorLoss::MadeUp;
      Check(s.offset.has_value() == reason.is_null());
    }
  }
  return listing;
}

// The counts of the file itself and of the reasons listed, as the JSON object gives them.
Json CountsOf(const td::test::ImdFile& file, const td::ImageListing& listing, size_t tracks) {
  uint32_t sectors = 0, lost = 0, madeUp = 0, crcError = 0, deleted = 0, noData = 0;
  for (const td::ListedTrack& track : listing.tracks) {
    for (const td::ListedSector& sector : track.sectors) {
      ++sectors;
      lost += sector.reason == td::SectorLoss::Repeated ? 1u : 0u;
      madeUp += sector.reason == td::SectorLoss::MadeUp ? 1u : 0u;
    }
  }
  for (const td::test::ImdReadTrack& track : file.tracks) {
    for (const td::test::ImdReadSector& sector : track.sectors) {
      noData += sector.Mark() == 0 ? 1u : 0u;
      deleted += sector.Mark() == 3 || sector.Mark() == 7 ? 1u : 0u;
      crcError += sector.Mark() == 5 || sector.Mark() == 7 ? 1u : 0u;
    }
  }
  return {{"tracks", tracks}, {"sectors", sectors},   {"placed", file.Sectors()}, {"lost", lost},
          {"otherSize", 0},   {"crcError", crcError}, {"deleted", deleted},       {"noData", noData},
          {"madeUp", madeUp}, {"missing", 0}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  std::vector<uint8_t> plain = file;
  td::ImageInfo geometry;
  if (td::CheckImageBytes(plain) == td::ImageOk && td::ScanGeometry(plain, geometry, 0) == td::ImageOk &&
      geometry.imageSize > MaxLoadedSize) {
    return 0;
  }
  td::pelvor::Outcome run;
  std::vector<uint8_t> raw;
  td::LoadOptions options;
  options.listing = &run.listing.emplace();
  options.plainImage = &plain;
  plain.clear();
  if (td::LoadImageBytes(file, run.info, raw, td::LoadCheckCrc, options) != td::ImageOk) {
    td::fuzz::Outcome("not loaded");
    return 0;
  }
  run.loaded = true;
  td::ImdImage imd;
  const td::ImageError error = td::WriteImageDisk(plain, {2000, 1, 1, 0, 0, 0}, td::LoadCheckCrc, imd);
  td::fuzz::Outcome("written: " + std::to_string(static_cast<int>(error)) + ", limit " +
                    std::to_string(static_cast<int>(imd.limit)) + ", " + std::to_string(imd.bytes.size()) + " bytes");
  if (error != td::ImageOk) return 0;
  if (imd.limit != td::ImdLimit::None) {
    Check(imd.bytes.empty());
    return 0;
  }
  Check(imd.endMark == run.info.endRecordSeen);
  td::pelvor::TakeImageDisk(run, imd);
  const Json json = Json::parse(td::pelvor::JsonReport(run));
  const td::ImageListing listing = ListingOf(json["tracks"]);
  Check(td::test::ImdMismatch(plain, listing, imd.bytes).empty());
  const td::test::ImdFile read = td::test::ReadImd(imd.bytes);
  Check(json["counts"] == CountsOf(read, listing, json["tracks"].size()));
  const bool warns = json["counts"]["lost"] != 0 || json["counts"]["crcError"] != 0 || !run.info.endRecordSeen;
  Check(json["status"] == (warns ? "warnings" : "ok"));
  return 0;
}
