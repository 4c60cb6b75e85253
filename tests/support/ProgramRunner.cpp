// Runs the built programs in a child process with files for their standard streams (POSIX only:
// the Windows build of the tests runs no programs).
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "DosCodePage.h"

namespace td::test {
namespace fs = std::filesystem;
namespace {

std::string ProgramPath(std::string_view program) {
  if (program == "pelvor") return TD_PELVOR_PATH;
  if (program == "sarnik") return TD_SARNIK_PATH;
  throw std::invalid_argument("unknown program");
}

// Splits at white space without any quoting, so a path with a space in it would become two words.
// A blank prefix yields no words, and the program itself then comes first in the command.
std::vector<std::string> SplitPrefix(const std::string& prefix) {
  std::istringstream words(prefix);
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// The next code point of a UTF-8 text; the texts of the tests are well-formed.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  // The lead byte gives the number of continuation bytes, each adding six bits. For D0 9F, `extra`
  // is 1, the lead keeps 0x10, and the result is 0x10 << 6 | 0x1F = 0x41F.
  const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 0; k < extra && i < text.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  return c;
}

// UTF-8 to code page 866, the Windows console's code page in the tests' Russian setting.
std::string ToCp866(std::string_view text) {
  // The inverse of the byte-to-Unicode table, built once on the first call.
  static const std::map<char32_t, char> bytes = [] {
    std::map<char32_t, char> table;
    for (int byte = 0; byte < 256; ++byte) {
      table[platform::Cp866ToUnicode(static_cast<uint8_t>(byte))] = static_cast<char>(byte);
    }
    return table;
  }();
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    const auto found = bytes.find(c);
    if (found == bytes.end()) throw std::invalid_argument("expected text not in code page 866");
    out += found->second;
  }
  return out;
}

// Writes `bytes` into the pipe's end, then closes it; a program that stops reading ends the writes
// (the pipe signal is held back on this thread).
void FeedPipe(int fd, std::string bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (size_t done = 0; done < bytes.size();) {
    // A pipe may take fewer bytes than offered, so the loop goes on from `done`.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  // Closing the write end is what lets the program see the end of its input.
  close(fd);
}

}  // namespace

StartedProgram::StartedProgram(std::string_view program, const ProgramRun& run)
    : io_(std::make_unique<TempDir>()), captureOut_(run.outputTo.empty()) {
  const fs::path inPath = *io_ / "stdin", errPath = *io_ / "stderr";
  const fs::path outPath = captureOut_ ? *io_ / "stdout" : run.outputTo;
  WriteFile(inPath, run.input.value_or(""));

  std::vector<std::string> command = SplitPrefix(TD_TEST_COMMAND_PREFIX);
  std::vector<std::pair<std::string, std::string>> environment = run.environment;
  // A variable of the run replaces the prefix's own setting of it (env NAME=value ...).
  for (std::string& word : command) {
    for (const auto& [name, value] : environment) {
      if (word.starts_with(name + "=")) word = name + "=" + value;
    }
  }
  if (run.commandLine) {
    if (!WindowsTarget) throw std::invalid_argument("a whole command line needs the Windows programs");
    command.push_back(TD_LAUNCHER_PATH);
    environment.emplace_back("TD_PROGRAM", ProgramPath(program));
    environment.emplace_back("TD_COMMAND_LINE", *run.commandLine);
  } else {
    command.push_back(ProgramPath(program));
    command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  }
  const std::string file = command.front();
  if (!run.startedAs.empty()) command.front() = run.startedAs;
  std::vector<char*> argv;
  for (auto& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  int feed[2] = {-1, -1};
  if (run.inputPipe && pipe2(feed, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::string terminalName;
  if (run.terminal) {
    terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal_ < 0 || grantpt(terminal_) != 0 || unlockpt(terminal_) != 0) throw std::runtime_error("no terminal");
    terminalName = ptsname(terminal_);
    captureOut_ = false;
    typeAfter_ = run.typeAfter;
    typed_ = run.input.value_or("");
  }
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    if (run.terminal) setsid();  // the terminal becomes the program's own
    int in = run.inputPipe                            ? feed[0]
             : run.terminal && !run.typeAfter.empty() ? open(terminalName.c_str(), O_RDWR)
                                                      : open(inPath.c_str(), O_RDONLY);
    int out =
        run.terminal ? open(terminalName.c_str(), O_RDWR) : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = run.terminal ? dup(out) : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (!run.workDir.empty() && chdir(run.workDir.c_str()) != 0) _exit(126);
    if (run.addressSpace != 0) {
      const struct rlimit limit = {run.addressSpace, run.addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (run.fileSizeLimit != 0) {
      // As the shell's ulimit -f sets it; what a write past it does is the program's affair.
      const rlimit limit{run.fileSizeLimit, run.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    setenv("LC_ALL", WindowsTarget ? "ru_RU.UTF-8" : "C.UTF-8", 1);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execvp(file.c_str(), argv.data());
    _exit(127);
  }
  if (run.inputPipe) {
    close(feed[0]);
    feeder_ = std::thread(FeedPipe, feed[1], run.input.value_or(""));
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ > 0) Wait();
}

namespace {

// Reads what the terminal has for `timeoutMs`; false once it has nothing more (its other end closed).
bool ReadTerminal(int terminal, int timeoutMs, std::string& out) {
  pollfd ready{terminal, POLLIN, 0};
  if (poll(&ready, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t got = read(terminal, buffer, sizeof buffer);
  if (got <= 0) return false;
  out.append(buffer, static_cast<size_t>(got));
  return true;
}

}  // namespace

ProgramResult StartedProgram::Wait() {
  int status = 0;
  std::string shown;
  if (terminal_ >= 0) {
    // Read while the program runs, so that it never waits on a full terminal; then what is left,
    // until the terminal stays quiet (a helper process of wine may hold it open).
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      ReadTerminal(terminal_, 20, shown);
      if (!typeAfter_.empty() && shown.find(typeAfter_) != std::string::npos) {
        // A terminal that takes less has said all there is to test; the run goes on to its end.
        (void)!write(terminal_, typed_.data(), typed_.size());
        typeAfter_.clear();
      }
    }
    while (ReadTerminal(terminal_, 300, shown)) {
    }
    close(terminal_);
    terminal_ = -1;
  } else {
    while (waitpid(pid_, &status, 0) < 0) {
    }
  }
  pid_ = -1;
  if (feeder_.joinable()) feeder_.join();
  ProgramResult result;
  if (captureOut_) result.out = ReadText(*io_ / "stdout");
  if (!shown.empty()) result.out = shown;
  if (fs::exists(*io_ / "stderr")) result.err = ReadText(*io_ / "stderr");
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (HoldsSanitizerReport(result.err)) ADD_FAILURE() << "the program reported a fault:\n" << result.err;
  return result;
}

bool HoldsSanitizerReport(std::string_view err) {
  // Each sanitizer ends its report with a line "SUMMARY: <Name>Sanitizer: <kind> ...".
  for (size_t at = err.find("SUMMARY: "); at != std::string_view::npos; at = err.find("SUMMARY: ", at + 1)) {
    const size_t end = err.find_first_of(": \n", at + 9);
    if (end != std::string_view::npos && err.substr(at + 9, end - at - 9).ends_with("Sanitizer")) return true;
  }
  return false;
}

ProgramResult RunProgram(std::string_view program, const ProgramRun& run) {
  return StartedProgram(program, run).Wait();
}

std::vector<std::pair<std::string, std::string>> LocaleSetting(const std::string& locale) {
  std::vector<std::pair<std::string, std::string>> setting{{"LC_ALL", locale}, {"LANG", locale}};
  if (!WindowsTarget || locale == "ru_RU.UTF-8") return setting;
  for (const std::string& word : SplitPrefix(TD_TEST_COMMAND_PREFIX)) {
    if (!word.starts_with("WINEPREFIX=")) continue;
    const std::string prefix = word.substr(11) + "-" + locale;
    // Made here, so that wine's lines about a new prefix come before the run under test.
    if (!fs::exists(prefix)) {
      const std::string make =
          "env WINEDEBUG=-all WINEPREFIX='" + prefix + "' LC_ALL=" + locale + " wineboot -i >/dev/null 2>&1";
      if (std::system(make.c_str()) != 0) throw std::runtime_error("cannot make the wine prefix " + prefix);
    }
    setting.emplace_back("WINEPREFIX", prefix);
  }
  return setting;
}

bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (locale) freelocale(locale);
  return locale != nullptr;
}

std::string TerminalText(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // A control sequence: parameters and intermediates up to its final letter.
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
    } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
      // An operating-system command (a window title), ended by BEL or ESC backslash.
      while (i < bytes.size() && bytes[i] != '\a' && !(bytes[i] == '\\' && bytes[i - 1] == '\x1b')) ++i;
    } else if (c != '\r' && c != '\n' && c != ' ' && c != '\x1b') {
      text += c;
    }
  }
  return text;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::string Expected(std::string_view text) {
  if (!WindowsTarget) return std::string(text);
  std::string converted;
  // Conversion comes first, then each line end gains its CR: "a\nb" becomes "a\r\nb".
  for (char c : ToCp866(text)) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

std::string HostName(std::string_view name) {
  std::string host(name);
  if (!WindowsTarget) return host;
  // Only the end of the whole name loses its full stops: `a.\b..` becomes `a./b`.
  std::replace(host.begin(), host.end(), '\\', '/');
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

std::string ProgramFileName(std::string_view program) { return std::string(program) + (WindowsTarget ? ".exe" : ""); }

std::string Transcript(std::string_view program, const std::vector<std::vector<std::string>>& runs) {
  std::string transcript;
  for (const std::vector<std::string>& arguments : runs) {
    TempDir folder;
    const ProgramResult result = RunProgram(program, {.arguments = arguments, .workDir = folder.path()});
    std::string command = "$ " + std::string(program);
    for (const std::string& argument : arguments) command += " " + argument;
    transcript += Expected(command + "\n[status " + std::to_string(result.status) + "]\n") + result.out;
    if (!result.err.empty()) transcript += Expected("[stderr]\n") + result.err;
  }
  return transcript;
}

}  // namespace td::test
