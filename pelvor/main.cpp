// pelvor: converts one TeleDisk image into a raw sector image.
#include <string>
#include <vector>

#include "Batch.h"
#include "Console.h"
#include "Decision.h"
#include "JsonReport.h"
#include "Options.h"
#include "PelvorTexts.h"
#include "TextRun.h"
#include "TextSink.h"

namespace {

using namespace td;

// --help: the usage line, then a line for each option.
int ShowHelp() {
  WriteOemLine(pelvor::text::Usage);
  for (std::string_view line : pelvor::text::HelpLines) WriteOemLine(line);
  return pelvor::ExitDone;
}

int PelvorMain(const std::vector<std::string>& arguments) {
  if (AskedAlone(arguments, "--version")) {
    WriteOemLine(VersionText("pelvor"));
    return pelvor::ExitDone;
  }
  const pelvor::Options options = pelvor::ParseOptions(arguments);
  if (AskedAlone(arguments, "--help")) return ShowHelp();
  if (options.names.empty() && options.badOption.empty()) {
    // A script that asked for JSON and gave no image gets no success: the usage goes to standard
    // error, which leaves standard output to JSON alone.
    ConsoleSink usage(options.json ? Stream::Error : Stream::Output);
    usage.OemLine(pelvor::text::Usage);
    usage.OemLine(pelvor::text::MoreHelp);
    return options.json ? pelvor::ExitFailed : pelvor::ExitDone;
  }
  ConsoleSink console;
  if (options.outputDir) {
    ConsoleSink progress(Stream::Error);
    return pelvor::RunBatch(options, console, platform::StandardErrorIsTerminal() ? &progress : nullptr);
  }
  if (options.json) {
    pelvor::JsonRun json(console);
    return pelvor::DecideForJson(options, json, json);
  }
  pelvor::TextRun text(console);
  return pelvor::Decide(options, text).status;
}

}  // namespace

int main(int argc, char** argv) { return td::RunMain(argc, argv, PelvorMain); }
