// sarnik: converts a raw sector image into a plain TeleDisk image.
#include <variant>

#include "CommandLine.h"
#include "Console.h"
#include "Conversion.h"
#include "Routing.h"
#include "TextSink.h"

namespace {

int SarnikMain(const std::vector<std::string>& arguments) {
  if (td::AskedAlone(arguments, "--help")) return td::sarnik::ShowHelp();
  if (td::AskedAlone(arguments, "--version")) {
    td::WriteOemLine(td::VersionText("sarnik"));
    return 0;
  }
  // With the image going to standard output, the report and every message go to standard error,
  // those of a refused argument too.
  td::ConsoleSink out(td::policy::MessagesFor(td::sarnik::OutputNameIn(arguments)));
  auto outcome = td::sarnik::ParseCommandLine(arguments);
  if (auto* message = std::get_if<td::sarnik::Message>(&outcome)) return td::sarnik::ShowUsageOrError(*message, out);
  return td::sarnik::RunConversion(std::get<td::sarnik::ConversionState>(outcome), out);
}

}  // namespace

int main(int argc, char** argv) { return td::RunMain(argc, argv, SarnikMain); }
