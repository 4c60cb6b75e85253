// Console helpers of both programs: fixed texts, unconverted values and the fatal report.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace td {

// The helpers below write to standard output; a run whose messages may go elsewhere writes them
// through a TextSink (TextSink.h).

// Writes a fixed text (UTF-8 in the source) in the console's character set, without a line end.
void WriteOem(std::string_view text);
// WriteOem, then a line end.
void WriteOemLine(std::string_view text);
// Writes bytes as they are (numbers, names, dates).
void WriteText(std::string_view bytes);
// Writes UTF-8 for scripts (JSON): the same bytes in a file or a pipe, the characters on a console.
void WriteUtf8(std::string_view text);
// Writes comment bytes of a disk (code page 866), each control character shown as '?'.
void WriteCommentBytes(std::span<const uint8_t> bytes);
void WriteLineEnd();
// Writes a text of the user's (a file name, an argument) with every control character the
// terminal would act on shown as '?', in the console's character set.
void WriteUserText(std::string_view text);

// Whether `option` ("--help", "--version") is the one and only argument.
bool AskedAlone(const std::vector<std::string>& arguments, std::string_view option);
// The program's name and the project's version, as --version shows them.
std::string VersionText(std::string_view program);

// An error that no code of the program handles: it ends the run with the fatal report.
class FatalError : public std::runtime_error {
 public:
  FatalError(std::string kind, const std::string& message) : std::runtime_error(message), kind_(std::move(kind)) {}
  const std::string& kind() const { return kind_; }

 private:
  std::string kind_;
};

// The fatal report for an error of `kind` with `message` in program file `module`.
std::string FatalReport(std::string_view kind, std::string_view module, std::string_view message);

// Runs a program's main routine on its arguments; a fatal error or running out of memory
// writes the fatal report to standard error and gives exit status 1.
int RunMain(int argc, char** argv, int (*mainRoutine)(const std::vector<std::string>& arguments));

}  // namespace td
