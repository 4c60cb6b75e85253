// Fuzz target: for any bytes loaded as an image file, under any raw layout a user could choose,
// pelvor's JSON form is valid JSON and its counts agree with the sectors it lists: each listed
// sector has one reason or none, each count is the number of sectors listed with its reason or
// flag (the placed ones by their distinct slots), and a sector has an offset exactly when its data
// is in the raw image, inside it; after a salvage, the missing sectors are not records read and
// their slots hold zeros. An input that starts with "LAYOUT" draws the layout and the salvage from
// its next 7 bytes; the image follows. Inputs whose geometry asks for more than 64 MB are skipped.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "ImageSteps.h"
#include "JsonReport.h"

namespace {

using td::fuzz::Check;
using Json = nlohmann::json;

constexpr uint32_t MaxLoadedSize = 64u << 20;
constexpr std::string_view LayoutMark = "LAYOUT";
constexpr size_t LayoutBytes = 7;

// A layout of the values pelvor's options take: byte 0 says which are given, the others hold them.
td::LayoutChoice DrawLayout(const uint8_t* b) {
  td::LayoutChoice layout;
  if (b[0] & 1) layout.head = b[1] & 0x7F;
  if (b[0] & 2) {
    layout.firstCylinder = std::min<uint8_t>(std::min(b[2], b[3]), 254);
    layout.lastCylinder = std::min<uint8_t>(std::max(b[2], b[3]), 254);
  }
  if (b[0] & 4) layout.sectors = std::max<uint8_t>(b[4], 1);
  if (b[0] & 8) layout.firstSector = b[5];
  if (b[0] & 16) layout.sectorSize = static_cast<uint16_t>(128u << (b[6] % 8));
  return layout;
}

// The counts of the listed sectors, figured from the listing alone; each missing sector's slot
// holds zeros in `raw`.
Json CountsOf(const Json& tracks, const std::vector<uint8_t>& raw, uint64_t sectorSize) {
  const uint64_t imageSize = raw.size();
  uint32_t readTracks = 0, sectors = 0, placed = 0, lost = 0, otherSize = 0, crcError = 0, deleted = 0, noData = 0,
           madeUp = 0, missing = 0;
  std::set<uint64_t> filled;
  for (const Json& track : tracks) {
    if (track["read"].get<bool>()) ++readTracks;
    for (const Json& sector : track["sectors"]) {
      const Json& offset = sector["offset"];
      const Json& reason = sector["reason"];
      if (reason == "missing") {
        ++missing;
        if (offset.is_null()) continue;
        const auto at = offset.get<uint64_t>();
        Check(at + sectorSize <= imageSize);
        Check(std::all_of(raw.begin() + static_cast<std::ptrdiff_t>(at),
                          raw.begin() + static_cast<std::ptrdiff_t>(at + sectorSize),
                          [](uint8_t b) { return b == 0; }));
        continue;
      }
      ++sectors;
      const auto flags = sector["flags"].get<unsigned>();
      // A slot counts once: a later copy with the same data lands at the first one's offset.
      if (!offset.is_null()) {
        Check(offset.get<uint64_t>() + std::min<uint64_t>(sector["size"].get<uint64_t>(), sectorSize) <= imageSize);
        if (filled.insert(offset.get<uint64_t>()).second) {
          ++placed;
          if (flags & 0x02) ++crcError;
        }
      }
      if (flags & 0x04) ++deleted;
      if (reason.is_null()) {
        Check(!offset.is_null());
        continue;
      }
      const auto why = reason.get<std::string>();
      if (why == "numbered-outside" || why == "outside-geometry" || why == "repeated") {
        ++lost;
        Check(offset.is_null());
      } else if (why == "other-size") {
        ++otherSize;
        Check(!offset.is_null());
      } else if (why == "no-data") {
        ++noData;
        Check(offset.is_null());
      } else {
        Check(why == "made-up");
        ++madeUp;
      }
    }
  }
  return {{"tracks", readTracks},   {"sectors", sectors},   {"placed", placed},   {"lost", lost},
          {"otherSize", otherSize}, {"crcError", crcError}, {"deleted", deleted}, {"noData", noData},
          {"madeUp", madeUp},       {"missing", missing}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  td::LoadOptions options;
  unsigned flags = td::LoadCheckCrc;
  const std::string_view start(reinterpret_cast<const char*>(data), std::min(size, LayoutMark.size()));
  if (start == LayoutMark && size >= LayoutMark.size() + LayoutBytes) {
    options.layout = DrawLayout(data + LayoutMark.size());
    if (data[LayoutMark.size()] & 32) flags |= td::LoadSalvage;
    data += LayoutMark.size() + LayoutBytes;
    size -= LayoutMark.size() + LayoutBytes;
  }
  const std::vector<uint8_t> file(data, data + size);
  std::vector<uint8_t> plain = file;
  td::ImageInfo geometry;
  // A salvage takes the geometry of what a checked walk reads; otherwise the unchecked geometry is
  // at least as large as the checked one.
  const unsigned sizeFlags = flags & td::LoadSalvage ? flags : 0;
  if (td::CheckImageBytes(plain) == td::ImageOk &&
      td::ScanGeometry(plain, geometry, sizeFlags, options.layout) == td::ImageOk &&
      geometry.imageSize > MaxLoadedSize) {
    return 0;
  }
  std::vector<uint8_t> raw;
  td::pelvor::Outcome run;
  run.input = std::string(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(size, 16)));
  options.listing = &run.listing.emplace();
  run.load = td::LoadImageBytes(file, run.info, raw, flags, options);
  run.loaded = run.load == td::ImageOk;
  if (!run.loaded) run.refusal = td::pelvor::Refusal::Load;
  run.warns = run.info.Warns();
  const td::ImageInfo& info = run.info;
  const std::string text = td::pelvor::JsonReport(run);
  Check(Json::accept(text));
  const Json json = Json::parse(text);
  td::fuzz::Outcome(json["status"].get<std::string>());
  if (!run.loaded) {
    Check(json["status"] == "failed" && json["counts"].is_null() && json["tracks"].is_null());
    return 0;
  }
  Check(json["counts"] == CountsOf(json["tracks"], raw, info.sectorSize));
  Check(json["salvage"].is_null() != info.salvaged);
  Check(json["geometry"]["imageSize"] == raw.size());
  return 0;
}
