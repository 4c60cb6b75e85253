// pelvor: converts one TeleDisk image into a raw sector image.
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "FileNames.h"
#include "ImageFile.h"
#include "JsonReport.h"
#include "Listing.h"
#include "Options.h"
#include "PelvorTexts.h"
#include "Platform.h"
#include "Report.h"
#include "StandardStreams.h"
#include "TeleDisk10.h"

namespace {

using namespace td;

// A run that did what was asked (or only showed the usage, or was declined) ends with 0;
// one that failed says so to its caller with 1; one that wrote an image lacking sectors of the
// disk, or perhaps lacking them (no end record), or holding data read with an error, ends with 2;
// --info ends as the conversion would.
constexpr int ExitDone = 0;
constexpr int ExitFailed = 1;
constexpr int ExitIncomplete = 2;

void WriteNameLine(std::string_view label, const std::string& name) {
  WriteOem(label);
  WriteUserText(name);
  WriteLineEnd();
}

enum class Consent { Given, Declined, NeedsForce };

// A new file, standard output, a device or a FIFO is written at once. An existing regular file is
// replaced with --force, or after an answer of exactly "Y" or "y"; standard input that carries the
// image has no answer to give, so without --force the run fails.
Consent MayWrite(const pelvor::Options& options, const std::string& outputName) {
  if (options.force || !ReplacesFile(outputName)) return Consent::Given;
  if (IsStandardStream(options.names[0])) return Consent::NeedsForce;
  WriteOem(pelvor::text::ReplaceQuestion);
  std::optional<std::string> answer = platform::ReadStdinLine();
  return answer && (*answer == "Y" || *answer == "y") ? Consent::Given : Consent::Declined;
}

// With the image going to standard output ("-"), the report and every message go to standard
// error, so that standard output carries the image alone.
void RouteReport(const pelvor::Options& options) {
  if (!options.info && options.names.size() > 1 && IsStandardStream(options.names[1])) ReportToStandardError();
}

// An input that is no regular file gives no output name: "-.dsk" or "/dev/stdin.dsk" names no
// place to write.
bool LacksOutputName(const pelvor::Options& options) {
  return options.names.size() < 2 && NeedsOutputName(options.names[0]);
}

LoadOptions LoadOptionsOf(const pelvor::Options& options, ImageListing* listing) {
  LoadOptions load;
  load.layout = options.layout;
  load.listing = listing;
  return load;
}

// A layout the user chose that takes no sector of the image leaves nothing to write: an empty
// raw image would pass for a converted disk.
bool TakesNothing(const pelvor::Options& options, const ImageInfo& info) {
  return options.layout.Any() && info.imageSize == 0;
}

// --sync flushes every save; without it only a save that replaces a file waits for the disk.
platform::Flush FlushOf(const pelvor::Options& options) {
  return options.sync ? platform::Flush::Always : platform::Flush::WhenReplacing;
}

// Where a run writes: the output name given, or the input name with the extension ".dsk".
std::string OutputNameOf(const pelvor::Options& options) {
  const std::string& inputName = options.names[0];
  return options.names.size() > 1 ? options.names[1]
                                  : ReplaceExtension(inputName, ".dsk", platform::FolderSeparators());
}

// --json: the one JSON object on standard output, nothing else; no question is asked, so an
// existing output is kept unless --force.
int JsonMain(const pelvor::Options& options) {
  pelvor::JsonRun run;
  run.file = options.names[0];
  ImageInfo info;
  ImageListing listing;
  std::vector<uint8_t> raw;
  run.load = LoadImage(run.file, info, raw, LoadCheckCrc, LoadOptionsOf(options, &listing));
  run.info = &info;
  run.listing = &listing;
  int status = run.load != ImageOk ? ExitFailed : pelvor::Warns(info) ? ExitIncomplete : ExitDone;
  if (run.load == ImageOk && TakesNothing(options, info)) {
    run.failure = "empty-layout";
    status = ExitFailed;
  } else if (run.load == ImageOk && !options.info && LacksOutputName(options)) {
    run.failure = "no-output-name";  // no output is named, and none is made up
    status = ExitFailed;
  } else if (run.load == ImageOk && !options.info) {
    pelvor::JsonOutput& output = run.output.emplace();
    output.name = OutputNameOf(options);
    if (OutputIsInput(run.file, output.name)) {
      run.failure = "same-file";
    } else if (!options.force && ReplacesFile(output.name)) {
      output.exists = true;
      status = ExitDone;
    } else if (SaveFile(raw, output.name, FlushOf(options)) != ImageOk) {
      run.failure = "write-failed";
    } else {
      output.written = true;
    }
    if (!run.failure.empty()) status = ExitFailed;
  }
  raw.clear();
  raw.shrink_to_fit();  // the raw image goes before the text is made
  WriteUtf8(pelvor::JsonReport(run));
  return status;
}

// --info: the report and the listing of the image, nothing written and nothing asked.
int InfoMain(const pelvor::Options& options) {
  const std::string& inputName = options.names[0];
  WriteNameLine(pelvor::text::InputLabel, inputName);
  ImageInfo info;
  ImageListing listing;
  std::vector<uint8_t> raw;
  const ImageError result = LoadImage(inputName, info, raw, LoadCheckCrc, LoadOptionsOf(options, &listing));
  raw.clear();
  raw.shrink_to_fit();  // nothing is written: the raw image goes before the listing is shown
  if (result != ImageOk || TakesNothing(options, info)) {
    if (result != ImageOk) pelvor::WriteLoadError(result, info);
    else WriteOemLine(pelvor::text::EmptyLayout);
    return ExitFailed;
  }
  pelvor::WriteReport(info);
  pelvor::WriteComment(info);
  pelvor::WriteListing(info, listing);
  return pelvor::WriteLossWarnings(info) ? ExitIncomplete : ExitDone;
}

int ConvertMain(const pelvor::Options& options) {
  const std::string& inputName = options.names[0];
  WriteNameLine(pelvor::text::InputLabel, inputName);
  if (LacksOutputName(options)) {
    WriteOemLine(pelvor::text::NeedsOutputName);
    return ExitFailed;
  }

  ImageInfo info;
  std::vector<uint8_t> raw;
  ImageError result = LoadImage(inputName, info, raw, LoadCheckCrc, LoadOptionsOf(options, nullptr));
  if (result != ImageOk || TakesNothing(options, info)) {
    if (result != ImageOk) pelvor::WriteLoadError(result, info);
    else WriteOemLine(pelvor::text::EmptyLayout);
    return ExitFailed;
  }
  pelvor::WriteReport(info);
  pelvor::WriteComment(info);

  const std::string outputName = OutputNameOf(options);
  WriteLineEnd();
  WriteNameLine(pelvor::text::OutputLabel, outputName);
  WriteLineEnd();
  if (OutputIsInput(inputName, outputName)) {
    WriteOemLine(pelvor::text::SameFile);
    return ExitFailed;
  }

  const Consent consent = MayWrite(options, outputName);
  if (consent == Consent::NeedsForce) {
    WriteOemLine(pelvor::text::NeedsForce);
    return ExitFailed;
  }
  int status = ExitDone;
  if (consent == Consent::Given) {
    if (SaveFile(raw, outputName, FlushOf(options)) != ImageOk) {
      WriteOemLine(pelvor::text::SaveFailed);
      status = ExitFailed;
    } else if (pelvor::WriteLossWarnings(info)) {
      status = ExitIncomplete;
    }
  }
  return status;
}

// --help: the usage line, then a line for each option.
int ShowHelp() {
  WriteOemLine(pelvor::text::Usage);
  for (std::string_view line : pelvor::text::HelpLines) WriteOemLine(line);
  return ExitDone;
}

int PelvorMain(const std::vector<std::string>& arguments) {
  if (AskedAlone(arguments, "--version")) {
    WriteOemLine(VersionText("pelvor"));
    return ExitDone;
  }
  const pelvor::Options options = pelvor::ParseOptions(arguments);
  if (AskedAlone(arguments, "--help")) return ShowHelp();
  if (options.names.empty()) {
    // A script that asked for JSON and gave no image gets no success: the usage goes to standard
    // error, which leaves standard output to JSON alone.
    if (options.json) {
      platform::WriteStderr(pelvor::text::Usage, platform::TextKind::Fixed);
      platform::WriteStderr(platform::LineEnd());
      return ExitFailed;
    }
    WriteOemLine(pelvor::text::Usage);
    return ExitDone;
  }
  // A layout value it does not take is refused before anything is read.
  if (!options.badOption.empty()) {
    if (options.json) {
      pelvor::JsonRun run;
      run.file = options.names[0];
      run.failure = "bad-option";
      WriteUtf8(pelvor::JsonReport(run));
    } else {
      WriteOem(pelvor::text::BadOptionValue);
      WriteUserText(options.badOption);
      WriteLineEnd();
    }
    return ExitFailed;
  }
  RouteReport(options);
  if (options.json) return JsonMain(options);
  if (options.info) return InfoMain(options);
  return ConvertMain(options);
}

}  // namespace

int main(int argc, char** argv) { return td::RunMain(argc, argv, PelvorMain); }
