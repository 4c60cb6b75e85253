// One table per enum for its text and its JSON key: the load results, the refusals, the sector
// losses, the formats. Each is a switch over its enum, so that a value without its row does not
// build.
#include "Refusals.h"

#include "PelvorTexts.h"

namespace td::pelvor {

Reason ReasonOf(ImageError error) {
  switch (error) {
    case ImagePacked: return {text::NotSupported, "packed"};
    case ImageBadSignature: return {text::NotRecognised, "bad-signature"};
    case ImageBadCrc: return {text::BadCrc, "bad-crc"};
    case ImageBadSectorHeader: return {text::BadSectorHeader, "bad-sector-header"};
    case ImageBadEncoding: return {text::BadSectorData, "bad-encoding"};
    case ImageBadRunLength: return {text::BadSectorData, "bad-run-length"};
    case ImageFileError: return {text::ReadFailed, "read-failed"};
    case ImageNoMemory: return {text::NoMemory, "no-memory"};
    case ImageEmpty: return {text::EmptyInput, "empty"};
    // A cut file's message is followed by where its cut record starts.
    case ImageTruncated: return {text::Truncated, "truncated"};
    case ImageWrongSize: return {text::NotRecognised, "wrong-size"};  // a size check of sarnik's, never a load's
    case ImageOk: break;
  }
  return {};
}

Reason ReasonOf(const Outcome& outcome) {
  switch (outcome.refusal) {
    case Refusal::UnknownOption: return {text::UnknownOption, "bad-option"};
    case Refusal::BadOption: return {text::BadOptionValue, "bad-option"};
    // A name too many is refused as an unknown parameter; the form for many images follows.
    case Refusal::ExtraName: return {text::UnknownOption, "extra-name"};
    case Refusal::NoOutputName: return {text::NeedsOutputName, "no-output-name"};
    case Refusal::Load: return ReasonOf(outcome.load);
    case Refusal::ImdSide: return {text::ImdSide, "imd-side"};
    case Refusal::ImdSectors: return {text::ImdSectors, "imd-sectors"};
    case Refusal::EmptyLayout: return {text::EmptyLayout, "empty-layout"};
    case Refusal::SameFile: return {text::SameFile, "same-file"};
    case Refusal::TeleDiskOutput: return {text::TeleDiskOutput, "teledisk-image"};
    case Refusal::NeedsForce: return {text::NeedsForce, "needs-force"};
    case Refusal::WriteFailed: return {text::SaveFailed, "write-failed"};
    case Refusal::None: break;
  }
  return {};
}

Reason ReasonOf(BatchRefusal refusal) {
  switch (refusal) {
    case BatchRefusal::StreamAmongImages: return {text::StreamInBatch, "stream-in-batch"};
    case BatchRefusal::Collision: return {text::CollisionStart, "name-collision"};
    case BatchRefusal::NoFolder: return {text::NoOutputFolder, "no-output-folder"};
  }
  return {};
}

Reason ReasonOf(SectorLoss loss) {
  switch (loss) {
    case SectorLoss::NumberedOutside: return {text::NumberedOutsideReason, "numbered-outside"};
    case SectorLoss::OutsideGeometry: return {text::OutsideGeometryReason, "outside-geometry"};
    case SectorLoss::OtherSize: return {text::OtherSizeReason, "other-size"};
    case SectorLoss::Repeated: return {text::RepeatedReason, "repeated"};
    case SectorLoss::NoData: return {text::NoDataReason, "no-data"};
    case SectorLoss::MadeUp: return {text::MadeUpReason, "made-up"};
    case SectorLoss::Missing: return {text::MissingReason, "missing"};
    case SectorLoss::None: break;
  }
  return {};
}

Reason ReasonOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Plain: return {text::FormatPlain, "plain"};
    case ImageFormat::Lzhuf: return {text::FormatLzhuf, "lzhuf"};
    case ImageFormat::Lzw: return {text::FormatLzw, "lzw"};
  }
  return {};
}

}  // namespace td::pelvor
