// Console helpers on top of the platform's console.
#include "Console.h"

#include <new>

#include "Platform.h"
#include "TextSink.h"

namespace td {
namespace {

// The code address shown in the fatal report; the programs have no meaningful one to show.
constexpr std::string_view FatalCodeAddress = "00000000";

}  // namespace

void WriteText(std::string_view bytes) { ConsoleSink().Write(bytes); }

void WriteUtf8(std::string_view text) { ConsoleSink().Utf8(text); }

void WriteCommentBytes(std::span<const uint8_t> bytes) { ConsoleSink().Comment(bytes); }

void WriteOem(std::string_view text) { ConsoleSink().Oem(text); }

void WriteLineEnd() { WriteText(platform::LineEnd()); }

void WriteOemLine(std::string_view text) {
  WriteOem(text);
  WriteLineEnd();
}

void WriteUserText(std::string_view text) { ConsoleSink().User(text); }

bool AskedAlone(const std::vector<std::string>& arguments, std::string_view option) {
  return arguments.size() == 1 && arguments[0] == option;
}

std::string VersionText(std::string_view program) { return std::string(program) + " " + TD_VERSION; }

std::string FatalReport(std::string_view kind, std::string_view module, std::string_view message) {
  const std::string_view end = platform::LineEnd();
  std::string report = "Exception ";
  report.append(kind).append(" in module ").append(module).append(" at ");
  report.append(FatalCodeAddress).append(".").append(end).append(message);
  if (message.empty() || message.back() != '.') report += '.';
  report.append(end).append(end);
  return report;
}

int RunMain(int argc, char** argv, int (*mainRoutine)(const std::vector<std::string>&)) {
  platform::InitProcess();
  std::string kind;
  std::string message;
  try {
    return mainRoutine(platform::Arguments(argc, argv));
  } catch (const FatalError& error) {
    kind = error.kind();
    message = error.what();
  } catch (const std::bad_alloc&) {
    kind = "EOutOfMemory";
    message = "Out of memory";
  }
  platform::WriteStdout({});
  // The fixed parts are ASCII; the module name and a value quoted in the message are the user's,
  // made safe to print and converted for the console like every such text.
  const std::string module = platform::PrintableName(platform::ModuleName(argc, argv));
  platform::WriteStderr(FatalReport(kind, module, platform::PrintableName(message)), platform::TextKind::User);
  return 1;
}

}  // namespace td
