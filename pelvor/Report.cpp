// The report pelvor prints of a loaded image: load messages, geometry lines, comment date and text.
#include "Report.h"

#include <algorithm>
#include <span>
#include <string>

#include "CommentDate.h"
#include "Console.h"
#include "PelvorTexts.h"
#include "Platform.h"

namespace td::pelvor {
namespace {

void WriteNumberLine(std::string_view label, unsigned value) {
  WriteOem(label);
  WriteText(std::to_string(value));
  WriteLineEnd();
}

// Writes the comment text: a zero byte ends a line; each run of other bytes is converted for
// the console as one piece.
void WriteCommentText(std::span<const uint8_t> text) {
  while (!text.empty()) {
    auto zero = std::find(text.begin(), text.end(), uint8_t{0});
    auto runLength = static_cast<size_t>(zero - text.begin());
    if (runLength > 0) WriteCommentBytes(text.first(runLength));
    if (zero == text.end()) break;
    WriteLineEnd();
    text = text.subspan(runLength + 1);
  }
}

}  // namespace

std::string_view LoadErrorMessage(ImageError error) {
  switch (error) {
    case ImagePacked: return text::NotSupported;
    case ImageBadSignature: return text::NotRecognised;
    case ImageBadCrc: return text::BadCrc;
    case ImageBadSectorHeader: return text::BadSectorHeader;
    case ImageBadEncoding:
    case ImageBadRunLength: return text::BadSectorData;
    case ImageFileError: return text::ReadFailed;
    case ImageNoMemory: return text::NoMemory;
    case ImageEmpty: return text::EmptyInput;
    case ImageTruncated: return text::Truncated;
    case ImageOk: break;
  }
  return {};
}

void WriteLoadError(ImageError error, const ImageInfo& info) {
  if (error != ImageTruncated) {
    WriteOemLine(LoadErrorMessage(error));
    return;
  }
  WriteOem(text::Truncated);
  WriteText(std::to_string(info.fault.offset));
  WriteOemLine(text::TruncatedEnd);
}

void WriteReport(const ImageInfo& info) {
  WriteNumberLine(text::SidesLabel, info.heads);
  WriteNumberLine(text::CylindersLabel, info.cylinders);
  WriteNumberLine(text::SectorsLabel, info.sectors);
  WriteNumberLine(text::SectorSizeLabel, info.sectorSize);
  WriteNumberLine(text::ImageSizeLabel, info.imageSize);
  WriteNumberLine(text::CommentLengthLabel, info.commentLength);
}

void WriteComment(const ImageInfo& info) {
  if (info.commentLength == 0) return;
  WriteOem(text::CommentDateLabel);
  WriteText(CommentDateText(info));
  WriteLineEnd();

  // Only the bytes kept in memory are shown, and trailing zero bytes carry no text.
  size_t length = std::min<size_t>(info.commentLength, info.comment.size());
  while (length > 0 && info.comment[length - 1] == 0) --length;
  WriteLineEnd();
  WriteCommentText(std::span(info.comment).first(length));
  WriteLineEnd();
}

bool WriteLossWarnings(const ImageInfo& info) {
  const SectorCounts& counts = info.counts;
  if (counts.Lost() != 0) WriteNumberLine(text::UnplacedWarning, counts.Lost());
  if (counts.otherSize != 0) WriteNumberLine(text::ResizedWarning, counts.otherSize);
  if (counts.crcError != 0) WriteNumberLine(text::CrcErrorWarning, counts.crcError);
  // Real images end with the end record; without it the file was most likely cut short. A
  // salvage says where it stopped instead.
  if (info.salvaged) {
    WriteOem(text::SalvageWarning);
    WriteText(std::to_string(info.fault.offset));
    WriteOemLine(text::SalvageWarningEnd);
  } else if (!info.endRecordSeen) {
    WriteOemLine(text::NoEndWarning);
  }
  return counts.Warns() || !info.endRecordSeen || info.salvaged;
}

}  // namespace td::pelvor
