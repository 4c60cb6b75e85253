// Building the JSON object of a run.
#include "JsonReport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "CommentDate.h"
#include "Platform.h"
#include "Refusals.h"

namespace td::pelvor {
namespace {

using Json = nlohmann::ordered_json;

constexpr int Schema = 1;

Json HeaderObject(const ImageHeader& h) {
  return {{"signature", std::string{static_cast<char>(h.signature[0]), static_cast<char>(h.signature[1])}},
          {"volumeSequence", h.volumeSequence},
          {"checkByte", h.checkByte},
          {"version", h.version},
          {"dataRate", h.dataRate},
          {"driveType", h.driveType},
          {"stepping", h.stepping},
          {"allocationFlag", h.allocationFlag},
          {"sides", h.sides},
          {"crc", h.crc}};
}

// The comment's date in ISO 8601, or null when it names no real moment; its text as shown, the
// kept bytes decoded from code page 866, a zero byte ending a line.
Json CommentObject(const ImageInfo& info) {
  Json date = nullptr;
  if (IsValidCommentDate(info)) {
    std::string text = NumericDateText(info);
    std::replace(text.begin(), text.end(), ' ', 'T');
    date = text;
  }
  return {{"date", date}, {"text", platform::CommentToUtf8(ShownComment(info))}};
}

Json SectorObject(const ListedSector& sector) {
  const SectorHeader& h = sector.header;
  return {{"cylinder", h.cylinder},
          {"head", h.head},
          {"number", h.sectorNumber},
          {"size", h.sizeCode < NoDataSizeCode ? Json(SectorSize(h.sizeCode)) : Json(nullptr)},
          {"flags", h.flags},
          {"offset", sector.offset ? Json(*sector.offset) : Json(nullptr)},
          {"reason", sector.reason == SectorLoss::None ? Json(nullptr) : Json(ReasonOf(sector.reason).key)}};
}

Json TracksArray(const ImageListing& listing) {
  Json tracks = Json::array();
  for (const ListedTrack& track : listing.tracks) {
    Json sectors = Json::array();
    for (const ListedSector& sector : track.sectors) sectors.push_back(SectorObject(sector));
    tracks.push_back({{"cylinder", track.header.cylinder},
                      {"head", SideOf(track.header)},
                      {"fm", IsFm(track.header)},
                      {"sectors", std::move(sectors)},
                      {"read", track.read}});
  }
  return tracks;
}

Json CountsObject(const SectorCounts& c) {
  return {{"tracks", c.tracks},       {"sectors", c.sectors},   {"placed", c.placed},   {"lost", c.Lost()},
          {"otherSize", c.otherSize}, {"crcError", c.crcError}, {"deleted", c.deleted}, {"noData", c.noData},
          {"madeUp", c.madeUp},       {"missing", c.missing}};
}

// The output as the run left it: written, or not and why ("exists": kept as it was;
// "teledisk-image": a TeleDisk image, never replaced), and its kind.
Json OutputObject(const Outcome& outcome) {
  const ChosenOutput& output = *outcome.output;
  Json reason = nullptr;
  if (output.state == OutputState::Kept) reason = "exists";
  if (outcome.refusal == Refusal::TeleDiskOutput) reason = ReasonOf(outcome).key;
  return {{"name", platform::NameToUtf8(output.name)},
          {"written", output.state == OutputState::Written},
          {"reason", std::move(reason)},
          {"kind", output.kind == OutputKind::Imd ? "imd" : "raw"}};
}

}  // namespace

std::string JsonReport(const Outcome& outcome) {
  const std::optional<ImageHeader> header = outcome.listing ? outcome.listing->fileHeader : std::nullopt;
  Json json;
  json["schema"] = Schema;
  json["file"] = platform::NameToUtf8(outcome.input);
  json["status"] = outcome.Refused() ? "failed" : outcome.loaded && outcome.warns ? "warnings" : "ok";
  json["error"] = outcome.Refused() ? Json(ReasonOf(outcome).key) : Json(nullptr);
  // The system's reason for a failed read or write, in English for scripts.
  json["detail"] = outcome.reason.empty() ? Json(nullptr) : Json(outcome.reason.english);
  json["format"] = header ? Json(ReasonOf(FormatOf(*header)).key) : Json(nullptr);
  json["header"] = header ? HeaderObject(*header) : Json(nullptr);
  for (const char* key : {"comment", "geometry", "counts", "endRecord", "salvage", "tracks"}) json[key] = nullptr;
  if (outcome.loaded && outcome.listing) {
    const ImageInfo& info = outcome.info;
    if (header && (header->stepping & StepComment) != 0) json["comment"] = CommentObject(info);
    json["geometry"] = {{"heads", info.heads},
                        {"cylinders", info.cylinders},
                        {"sectors", info.sectors},
                        {"sectorSize", info.sectorSize},
                        {"imageSize", info.imageSize}};
    json["counts"] = CountsObject(info.counts);
    json["endRecord"] = info.endRecordSeen;
    if (info.salvaged) json["salvage"] = {{"offset", info.fault.offset}, {"error", ReasonOf(info.fault.error).key}};
    json["tracks"] = TracksArray(*outcome.listing);
  }
  json["output"] = outcome.output ? OutputObject(outcome) : Json(nullptr);
  // Every text is UTF-8 already; a stray byte of a header that is no image's is replaced.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void JsonRun::Write(const Outcome& outcome) {
  if (written_) return;
  written_ = true;
  out_.Utf8(JsonReport(outcome));
}

}  // namespace td::pelvor
