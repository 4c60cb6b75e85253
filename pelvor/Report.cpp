// The report pelvor prints of a loaded image: geometry lines, comment date and text, warnings.
#include "Report.h"

#include <algorithm>
#include <span>
#include <string>

#include "CommentDate.h"
#include "PelvorTexts.h"
#include "Platform.h"

namespace td::pelvor {
namespace {

void WriteNumberLine(TextSink& out, std::string_view label, unsigned value) {
  out.Oem(label);
  out.Write(std::to_string(value));
  out.LineEnd();
}

// Writes the comment text: a zero byte ends a line; each run of other bytes is converted for
// the console as one piece.
void WriteCommentText(TextSink& out, std::span<const uint8_t> text) {
  while (!text.empty()) {
    auto zero = std::find(text.begin(), text.end(), uint8_t{0});
    auto runLength = static_cast<size_t>(zero - text.begin());
    if (runLength > 0) out.Comment(text.first(runLength));
    if (zero == text.end()) break;
    out.LineEnd();
    text = text.subspan(runLength + 1);
  }
}

}  // namespace

void WriteReport(TextSink& out, const ImageInfo& info) {
  WriteNumberLine(out, text::SidesLabel, info.heads);
  WriteNumberLine(out, text::CylindersLabel, info.cylinders);
  WriteNumberLine(out, text::SectorsLabel, info.sectors);
  WriteNumberLine(out, text::SectorSizeLabel, info.sectorSize);
  WriteNumberLine(out, text::ImageSizeLabel, info.imageSize);
  WriteNumberLine(out, text::CommentLengthLabel, info.commentLength);
}

void WriteComment(TextSink& out, const ImageInfo& info) {
  if (info.commentLength == 0) return;
  out.Oem(text::CommentDateLabel);
  out.Write(CommentDateText(info));
  out.LineEnd();

  out.LineEnd();
  WriteCommentText(out, ShownComment(info));
  out.LineEnd();
}

void WriteLossWarnings(TextSink& out, const ImageInfo& info) {
  const SectorCounts& counts = info.counts;
  if (counts.Lost() != 0) WriteNumberLine(out, text::UnplacedWarning, counts.Lost());
  if (counts.otherSize != 0) WriteNumberLine(out, text::ResizedWarning, counts.otherSize);
  if (counts.crcError != 0) WriteNumberLine(out, text::CrcErrorWarning, counts.crcError);
  // Real images end with the end record; without it the file was most likely cut short. A
  // salvage says where it stopped instead.
  if (info.salvaged) {
    out.Oem(text::SalvageWarning);
    out.Write(std::to_string(info.fault.offset));
    out.OemLine(text::SalvageWarningEnd);
  } else if (!info.endRecordSeen) {
    out.OemLine(text::NoEndWarning);
  }
}

}  // namespace td::pelvor
