// Runs the built programs as a user would, and the texts they print on the platform under test.
// The launcher (ProgramRunner.cpp) is POSIX code: the Windows build of the tests runs the unit
// tests alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "TestFiles.h"

namespace td::test {

struct ProgramResult {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  int status = -1;  // exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended the program, if one did
};

struct ProgramRun {
  std::vector<std::string> arguments{};
  std::optional<std::string> input{};  // standard input; none: an empty input
  std::filesystem::path workDir{};     // empty: the current folder
  std::vector<std::pair<std::string, std::string>>
      environment{};                 // extra variables (LC_ALL is C.UTF-8, ru_RU.UTF-8 for Windows, unless set here)
  std::filesystem::path outputTo{};  // standard output goes here instead of being captured (e.g. /dev/full)
  // Windows only: the program's whole command line, its own name first, handed over exactly as
  // written (through the launcher of the Windows build) in place of `arguments`.
  std::optional<std::string> commandLine{};
  std::string startedAs{};  // the name the program is started under (argv[0]); empty: its path
  // Standard input is a pipe that carries `input` (as `cat file | program` or, on Windows,
  // `type file | program` give it), not a file.
  bool inputPipe = false;
  // Standard output and standard error are one terminal (a pseudo-terminal), whose bytes are
  // `out`; for the console path of the Windows programs, which wine shows on the terminal in its
  // own character set, with its control sequences (TerminalText takes them out).
  bool terminal = false;
  // With `terminal`: standard input is the terminal too, and `input` is typed on it once the
  // output shows this text (a question), echoed as a terminal echoes it. POSIX programs only.
  std::string typeAfter{};
  // POSIX programs only: the most address space the program may take (RLIMIT_AS), so that memory
  // runs out where the test wants it to; 0: no limit.
  uint64_t addressSpace = 0;
  // The largest file the program may write, in bytes (the shell's ulimit -f); 0: no limit of the run's own.
  uint64_t fileSizeLimit = 0;
};

// Whether the programs under test are the Windows ones. They run in a Russian setting (ANSI
// code page 1251, OEM code page 866), the one their texts are written for.
inline constexpr bool WindowsTarget = TD_TARGET_WINDOWS;

// The variables of a run in `locale` (LC_ALL and LANG). For the Windows programs a locale other
// than the Russian one gets a wine prefix of its own beside the tests' one, since wine keeps the
// regional settings in its prefix and would hand them to the runs of other tests.
std::vector<std::pair<std::string, std::string>> LocaleSetting(const std::string& locale);

// Whether the system has the locale `name` (ru_RU.UTF-8, ru_RU.KOI8-R), for a run in it.
bool LocaleInstalled(const char* name);

// What a terminal shows of `bytes`: the text without control sequences, carriage returns and
// blanks (a terminal may move the cursor over a blank instead of printing it).
std::string TerminalText(std::string_view bytes);
// `text` without blanks and line ends, to compare with a TerminalText.
std::string WithoutBlanks(std::string_view text);

// The built programs ("pelvor", "sarnik"), run through the configured command prefix.
ProgramResult RunProgram(std::string_view program, const ProgramRun& run);

// A program started in the background, for a test that acts while it runs.
class StartedProgram {
 public:
  StartedProgram(std::string_view program, const ProgramRun& run);
  ~StartedProgram();  // waits for the program when the test has not
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  int pid() const { return pid_; }
  ProgramResult Wait();

 private:
  std::unique_ptr<TempDir> io_;  // the files of its standard streams
  bool captureOut_;
  int terminal_ = -1;  // the pseudo-terminal's controlling end, when the program writes to one
  std::string typeAfter_;
  std::string typed_;   // what is typed on the terminal after `typeAfter_`
  std::thread feeder_;  // writes the input into the pipe of standard input
  int pid_ = -1;
};

// Whether a program's standard error holds a sanitizer's report. A sanitized program that finds a
// fault ends with status 1, the status of an ordinary failure, so a test that expects a failure
// and compares only part of the output would pass; every run through this launcher that reports
// one fails its test instead.
bool HoldsSanitizerReport(std::string_view err);

// An expected console text written once in UTF-8 with "\n" line ends, as the program prints it
// on the platform under test: unchanged on POSIX, in code page 866 with CR LF on Windows.
std::string Expected(std::string_view text);
// A fixed text of a program followed by a line end.
inline std::string Line(std::string_view text) { return std::string(text) + "\n"; }
// A file name as the programs under test take it, turned into a path of the tests' own system:
// on Windows the backslash separates folders and a name's trailing full stops are dropped.
std::string HostName(std::string_view name);
// The program's file name as its fatal report shows it ("pelvor", or "pelvor.exe" on Windows).
std::string ProgramFileName(std::string_view program);

// Runs the program once for each argument list, in an empty folder with an empty standard input,
// and writes down what each run printed: a line "$ program arguments", then "[status N]", then
// standard output and, after a line "[stderr]", standard error when there is any. The lines of the
// transcript's own are in the platform's console form, as Expected() gives them.
std::string Transcript(std::string_view program, const std::vector<std::vector<std::string>>& runs);

}  // namespace td::test
