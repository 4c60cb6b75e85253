// The thin operating-system layer: console, command line, files and dates.
// One interface, implemented by posix.cpp or win32.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace td::platform {

// Prepares the process: locale for texts and dates, binary standard streams where needed.
void InitProcess();

// The program's arguments after its own name; never an empty one.
std::vector<std::string> Arguments(int argc, char** argv);
// The program file's name without its folder, as the fatal report shows it.
std::string ModuleName(int argc, char** argv);
// What follows a program's name in its file name: nothing on POSIX, ".exe" on Windows.
std::string_view ProgramFileSuffix();
// The length in bytes of the character that starts at `at`, by the code page's rules.
using CharacterLength = size_t (*)(std::string_view text, size_t at);
// Splits one command-line text into words: separators are characters 1..32, double quotes
// group, an empty word ends the list. The first word (the program's name) is included.
// Characters are stepped by `length`; none: one byte each.
std::vector<std::string> SplitCommandLine(std::string_view commandLine, CharacterLength length = nullptr);

// The console's line end.
std::string_view LineEnd();
// Converts a fixed text of the programs to the console's character set; '?' for what it cannot
// show. The texts are UTF-8 on POSIX and the ANSI code page on Windows.
std::string ToConsole(std::string_view text);
// Converts a text that came from the user or the system (an argument, a file name, the fatal
// report) to the console's character set: as it is on POSIX, ANSI to OEM on Windows.
std::string UserTextToConsole(std::string_view text);
// Prepares comment text bytes (DOS code page) for the console; control characters become '?'.
std::string CommentToConsole(std::span<const uint8_t> bytes);
// A file name as UTF-8, for text that scripts read: on POSIX the name's bytes, each byte that
// belongs to no UTF-8 character replaced by U+FFFD; on Windows the ANSI name converted.
std::string NameToUtf8(std::string_view name);
// Comment text bytes (DOS code page 866) as UTF-8, a zero byte as a line end.
std::string CommentToUtf8(std::span<const uint8_t> bytes);
// Makes a file name or other user text safe to print: control characters become '?' where the
// terminal would act on them (on POSIX the C1 controls too).
std::string PrintableName(std::string_view name);
// What a text to print is, which says how it is converted for the console.
enum class TextKind {
  Fixed,    // a fixed text of the programs: UTF-8 on POSIX, code page 1251 on Windows
  User,     // a text from the user or the system (a file name, an argument, the fatal report)
  Comment,  // comment bytes of a disk (DOS code page 866); control characters are shown as '?'
  Utf8,     // UTF-8 for scripts (JSON): the same bytes in a file or a pipe
  Bytes,    // written as they are (numbers, dates, sarnik's file names)
};
// Writes a text to standard output and flushes; false when the write fails. A fixed text, a
// user's text and comment bytes are converted as ToConsole, UserTextToConsole and
// CommentToConsole do; on Windows a console is written in UTF-16 instead (WriteConsoleW), from
// the kind's own code page, so that every text reads right whatever the console's code page.
bool WriteStdout(std::string_view text, TextKind kind = TextKind::Bytes);
// The same for standard error.
bool WriteStderr(std::string_view text, TextKind kind = TextKind::Bytes);
// One line of standard input without its line end (LF or CR LF); nothing at the end of the input.
std::optional<std::string> ReadStdinLine();
// Whether standard error is a terminal (a console on Windows), where a line may be redrawn.
bool StandardErrorIsTerminal();
// Whether standard input is a terminal (a console on Windows), whose echo ends an answer's line.
bool StandardInputIsTerminal();

// A text from the user (an argument) in DOS code page 866, the code page of disk comments;
// nothing when one of its characters has no form there or it is no text of the user's character
// set (POSIX: the locale's, a C/POSIX locale taken as UTF-8; Windows: the ANSI code page).
std::optional<std::string> UserTextToCp866(std::string_view text);
// `part` (a view into `argument`, the argument at `index` of Arguments()) in code page 866, as
// UserTextToCp866. On Windows the characters are those of the command line's UTF-16 form, so
// that one the ANSI code page lacks is judged by itself, not by its replacement; an argument
// that is not the process's own at `index` is taken as ANSI text.
std::optional<std::string> ArgumentPartToCp866(size_t index, const std::string& argument, std::string_view part);

// The local date and time now; month 1 to 12.
struct LocalTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
LocalTime CurrentLocalTime();

// Characters that end the folder part of a file name.
std::string_view FolderSeparators();
// A name that exists and is not a folder.
bool FileExists(const std::string& name);
// Whether two names refer to the same existing file.
bool SameFile(const std::string& a, const std::string& b);
// What a name refers to, links followed: nothing, a regular file, a folder, or another kind (a
// device, a FIFO, a pipe such as /dev/stdin).
enum class FileKind { Missing, Regular, Folder, Other };
FileKind KindOf(const std::string& name);
// Makes a folder in an existing one; false when it cannot (it exists already included).
bool MakeFolder(const std::string& name);

// The system's reason for a failed operation: its text in the user's language (POSIX: strerror in
// the locale; Windows: FormatMessage, in the ANSI code page) and in English (the C locale's
// text, for scripts, in UTF-8). Both are empty when the system gave no reason.
struct SystemReason {
  std::string text;
  std::string english;
  bool empty() const { return text.empty(); }
};
// Forgets the system's last failure, before an operation whose failure is to be explained.
void ClearSystemFailure();
// The reason of the system's last failure since ClearSystemFailure; empty when there was none.
SystemReason LastSystemFailure();

// An input file opened for reading; closed when destroyed.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Bytes of an input that cannot seek past this many are counted by Size, not kept: the caller
  // takes no more. Without it a bound of the platform's own applies.
  virtual void KeepStreamUpTo(uint64_t bytes) { (void)bytes; }
  // The length learned by seeking to the end (and back); an input that cannot seek (a pipe) is
  // read to its end here instead, and the number is its true length also where it was too long to
  // keep (Read then hands out nothing). Negative on failure.
  virtual int64_t Size() = 0;
  // One read into `buffer`; returns the number of bytes read.
  virtual size_t Read(std::span<uint8_t> buffer) = 0;
};
std::unique_ptr<InputFile> OpenInputFile(const std::string& name);
// Standard input as an input file; closing it leaves the process's standard input open.
std::unique_ptr<InputFile> OpenStandardInput();

// When a save waits for its data to reach the disk. WhenReplacing: a file that replaces an
// existing one is flushed before the rename and its folder after it, for the old file's content is
// then at stake, and a device written in place is flushed at the end; a new file, which can be
// made again, is renamed without a flush, and so is standard output left to the system. Always:
// every save is flushed, a new file and standard output too.
enum class Flush { WhenReplacing, Always };

// An output file. A regular file (or a new one) is written to a temporary file beside it, which
// Commit renames over it; a symbolic link is followed to that file; a device or FIFO is written
// in place. Destroyed without a successful Commit, it removes the temporary file, and so does a
// signal that ends the run.
// A part of what an output receives: `size` bytes from `bytes`, or `size` zero bytes where
// `bytes` is null.
struct OutputPart {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

class OutputFile {
 public:
  virtual ~OutputFile() = default;
  bool Write(std::span<const uint8_t> bytes) {
    const OutputPart whole{bytes.data(), bytes.size()};
    return WriteParts(std::span(&whole, 1));
  }
  // Writes the parts in order, gathered into few system calls. A long run of zeros in a file of
  // our own (the temporary file) is skipped, so that the file system can leave a hole there, and
  // the file's size set when it is prepared; elsewhere (a device, a FIFO, standard output) zeros
  // are written.
  virtual bool WriteParts(std::span<const OutputPart> parts) = 0;
  // Everything of Commit short of replacing the target: the data checked, flushed as the file's
  // Flush says, and the file closed; false when any step or earlier write failed. Once prepared,
  // only the rename of Commit is left, and a file destroyed without it leaves the target as it was.
  virtual bool Prepare() = 0;
  // Prepares (unless done), then replaces the target; false when any step failed.
  virtual bool Commit() = 0;
};
std::unique_ptr<OutputFile> CreateOutputFile(const std::string& name, Flush flush = Flush::WhenReplacing);
// Standard output as an output file, written in place; Commit checks the writes and, with
// Flush::Always or on a device, flushes them.
std::unique_ptr<OutputFile> OpenStandardOutput(Flush flush = Flush::WhenReplacing);

// The user's short date format and long time format, in the console's character set.
std::string FormatShortDate(int year, int month, int day);
std::string FormatLongTime(int hour, int minute, int second);

// Lower-cases a text by the system's rules for its character set.
std::string LowerCase(std::string_view text);

// The number of threads the machine runs at once, at least 1.
unsigned HardwareThreads();
// Runs work(0) to work(count - 1), each on a thread of its own, and returns when all have ended.
// `work` must not throw.
void RunThreads(unsigned count, const std::function<void(unsigned index)>& work);

// A lock and a condition that threads sharing a state wait on. Wait is called with the lock held:
// it releases it until another thread calls NotifyAll (or spuriously), then holds it again.
class Monitor {
 public:
  Monitor();
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;
  void Lock();
  void Unlock();
  void Wait();
  void NotifyAll();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Holds a monitor's lock for a scope.
class MonitorLock {
 public:
  explicit MonitorLock(Monitor& monitor) : monitor_(monitor) { monitor_.Lock(); }
  ~MonitorLock() { monitor_.Unlock(); }
  MonitorLock(const MonitorLock&) = delete;
  MonitorLock& operator=(const MonitorLock&) = delete;

 private:
  Monitor& monitor_;
};

}  // namespace td::platform
