// Building the JSON object of a run.
#include "JsonReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "CommentDate.h"
#include "Platform.h"
#include "Refusals.h"

namespace td::pelvor {
namespace {

using Json = nlohmann::ordered_json;

// The value of the "schema" key, which JsonReport writes before any other key.
constexpr int Schema = 1;

// The fields go out as the header holds them. The listing shows some of them differently: a
// version of 0x15 is the number 21 here and $15 there, and dataRate keeps the FM bit that the
// listing splits off.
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

// The tracks are written as text, not built as a tree: a tree of a large listing takes many times
// its size, and one cut short by memory running out cannot be freed, since the library's
// destructor allocates. Here only the string grows, and a failed growth unwinds cleanly.
void AppendNumber(std::string& text, uint64_t value) {
  std::array<char, 24> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  text.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

void AppendField(std::string& text, std::string_view key) {
  text += text.back() == '{' ? "\"" : ",\"";
  text += key;
  text += "\":";
}

void AppendNumberOrNull(std::string& text, std::optional<uint64_t> value) {
  if (value) {
    AppendNumber(text, *value);
  } else {
    text += "null";
  }
}

void AppendSector(std::string& text, const ListedSector& sector) {
  const SectorHeader& h = sector.header;
  text += '{';
  AppendField(text, "cylinder");
  AppendNumber(text, h.cylinder);
  AppendField(text, "head");
  AppendNumber(text, h.head);
  AppendField(text, "number");
  AppendNumber(text, h.sectorNumber);
  AppendField(text, "size");
  AppendNumberOrNull(text,
                     h.sizeCode < NoDataSizeCode ? std::optional<uint64_t>(SectorSize(h.sizeCode)) : std::nullopt);
  AppendField(text, "flags");
  AppendNumber(text, h.flags);
  AppendField(text, "offset");
  AppendNumberOrNull(text, sector.offset);
  AppendField(text, "reason");
  if (sector.reason == SectorLoss::None) {
    text += "null";
  } else {
    // The keys are ASCII names that need no escape.
    text.append("\"").append(ReasonOf(sector.reason).key).append("\"");
  }
  text += '}';
}

void AppendTracks(std::string& text, const ImageListing& listing) {
  text += '[';
  for (const ListedTrack& track : listing.tracks) {
    if (text.back() != '[') text += ',';
    text += '{';
    AppendField(text, "cylinder");
    AppendNumber(text, track.header.cylinder);
    AppendField(text, "head");
    AppendNumber(text, SideOf(track.header));
    AppendField(text, "fm");
    text += IsFm(track.header) ? "true" : "false";
    AppendField(text, "sectors");
    text += '[';
    for (const ListedSector& sector : track.sectors) {
      if (text.back() != '[') text += ',';
      AppendSector(text, sector);
    }
    text += ']';
    AppendField(text, "read");
    text += track.read ? "true" : "false";
    text += '}';
  }
  text += ']';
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

std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::string JsonReport(const Outcome& outcome) {
  const std::optional<ImageHeader> header = outcome.listing ? outcome.listing->fileHeader : std::nullopt;
  const bool listed = outcome.loaded && outcome.listing;
  std::string text;
  {
    // The small parts as a tree, freed before the tracks' text grows; the object's last two
    // fields follow it as text.
    Json json;
    json["schema"] = Schema;
    json["file"] = platform::NameToUtf8(outcome.input);
    json["status"] = outcome.Refused() ? "failed" : outcome.loaded && outcome.warns ? "warnings" : "ok";
    json["error"] = outcome.Refused() ? Json(ReasonOf(outcome).key) : Json(nullptr);
    // The system's reason for a failed read or write, in English for scripts.
    json["detail"] = outcome.reason.empty() ? Json(nullptr) : Json(outcome.reason.english);
    json["format"] = header ? Json(ReasonOf(FormatOf(*header)).key) : Json(nullptr);
    json["header"] = header ? HeaderObject(*header) : Json(nullptr);
    for (const char* key : {"comment", "geometry", "counts", "endRecord", "salvage"}) json[key] = nullptr;
    if (listed) {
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
    }
    // Every text is UTF-8 already; a stray byte of a header that is no image's is replaced.
    text = Dump(json);
  }
  const std::string output = outcome.output ? Dump(OutputObject(outcome)) : "null";
  text.pop_back();
  text += ",\"tracks\":";
  if (listed) {
    AppendTracks(text, *outcome.listing);
  } else {
    text += "null";
  }
  text.append(",\"output\":").append(output).append("}\n");
  return text;
}

void JsonRun::Begin(const Outcome& outcome) {
  out_.Route(outcome.messages);
  Outcome failed;
  failed.input = outcome.input;
  failed.refusal = Refusal::Load;
  failed.load = ImageNoMemory;
  noMemory_ = JsonReport(failed);
}

void JsonRun::Write(const Outcome& outcome) {
  if (written_) return;
  const std::string text = JsonReport(outcome);
  // Memory can also run out as the text is made ready for the console, before any of it is out.
  out_.Utf8(text);
  written_ = true;
}

bool JsonRun::RanOutOfMemory() {
  if (written_ || noMemory_.empty()) return false;
  written_ = true;
  out_.Utf8(noMemory_);
  return true;
}

}  // namespace td::pelvor
