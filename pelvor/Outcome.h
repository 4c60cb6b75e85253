// What a pelvor run decided, as one value: what was loaded, the counts, the chosen output, whether
// it was written and why not, the warnings, the status. The report, the listing and the JSON
// object are made from it and decide nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Options.h"
#include "TeleDisk10.h"
#include "TextSink.h"

namespace td::pelvor {

// A run that did what was asked (or only showed the usage, or was declined) ends with 0; one
// that failed says so to its caller with 1; one that wrote an image lacking sectors of the disk,
// or perhaps lacking them (no end record), or holding data read with an error, ends with 2;
// --info ends as the conversion would.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitIncomplete = 2;

// Why a run writes nothing, in the order the run checks: the options; the input's kind against
// the output name; the load; the layout; the output against the input and the consent; the write.
// Each has its message and JSON key in Refusals.cpp; a new one is a value here, its row there, and
// its check at its place in the steps of Decision.cpp.
enum class Refusal : uint8_t {
  None,
  UnknownOption,   // an argument that starts with "-" and names no option
  BadOption,       // a layout option with a value it does not take
  ExtraName,       // a name past the input and the output
  NoOutputName,    // an input that is no regular file, and no output name
  Load,            // the image did not load (Outcome::load says why)
  ImdSide,         // an ImageDisk image cannot name a side above 63 (Outcome::imdTrack has one)
  ImdSectors,      // nor hold more than 255 sectors in a track (Outcome::imdTrack is the track)
  EmptyLayout,     // the chosen tracks hold no sector with data: nothing to write
  SameFile,        // the output is the input
  TeleDiskOutput,  // the output is a TeleDisk image, which no other image replaces
  NeedsForce,      // the output exists and the image comes from standard input, so no answer can
  WriteFailed,     // the output could not be written
};

// Why a batch (--output-dir) converts no image, checked before any is read, after its options:
// standard input among the images, two images whose output names are one, a folder that cannot
// be made. Each has its message and JSON key in Refusals.cpp.
enum class BatchRefusal : uint8_t {
  StreamAmongImages,
  Collision,
  NoFolder,
};

// What became of the output.
enum class OutputState : uint8_t {
  Chosen,    // named, not (yet) written
  Written,   // written in full; with the target replaced once the run ends without a refusal
  Declined,  // the user answered no to the question
  Kept,      // it exists and the run asks nothing (--json without --force)
};

struct ChosenOutput {
  std::string name;
  OutputKind kind = OutputKind::Raw;
  OutputState state = OutputState::Chosen;
};

struct Outcome {
  std::string input;                    // the input name as given
  bool infoOnly = false;                // --info: nothing is written
  Stream messages = Stream::Output;     // where the report and the messages go
  Refusal refusal = Refusal::None;      // the first refusal met, or none
  std::string badOption;                // Refusal::BadOption: the option as given; ExtraName: the name
  ImageError load = ImageOk;            // the load's result (Refusal::Load when not ImageOk)
  platform::SystemReason reason;        // the system's reason for a failed read or write, if it gave one
  bool loaded = false;                  // the image loaded: `info` holds it
  ImageInfo info;                       // geometry, comment, counts (of an ImageDisk image: its own)
  std::optional<ImageListing> listing;  // record by record, when asked (--info, --json); of an
                                        // ImageDisk image, with the offsets of its records
  TrackHeader imdTrack;                 // Refusal::ImdSide, Refusal::ImdSectors: the track
  bool warns = false;                   // data left out, changed or known bad, or no end record
  std::optional<ChosenOutput> output;   // once named (never with --info)
  int status = ExitDone;

  bool Refused() const { return refusal != Refusal::None; }
  bool Written() const { return output && output->state == OutputState::Written; }
};

}  // namespace td::pelvor
