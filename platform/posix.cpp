// The platform layer on POSIX systems.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ConsoleText.h"
#include "DosCodePage.h"
#include "Platform.h"
#include "PosixConsole.h"

namespace td::platform {
namespace {

// The console's character set; empty when it is UTF-8 or plain ASCII (shown as UTF-8).
const std::string& ConsoleCharset() {
  static const std::string charset = [] {
    std::string name = nl_langinfo(CODESET);
    if (name == "UTF-8" || name == "utf8" || name == "ANSI_X3.4-1968" || name == "ASCII") return std::string();
    return name;
  }();
  return charset;
}

std::string FormatTm(const char* format, const std::tm& tm) {
  char buffer[128];
  size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, length);
}

}  // namespace

std::string ConvertFromUtf8(std::string_view text, const std::string& charset) {
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);
  std::string out;
  std::string in(text);
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    if (result == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip the one character that cannot be converted (its lead byte and continuation bytes).
      out += '?';
      do {
        ++inPtr;
        --inLeft;
      } while (inLeft > 0 && (static_cast<unsigned char>(*inPtr) & 0xC0) == 0x80);
    }
  }
  iconv_close(cd);
  return out;
}

void InitProcess() {
#ifdef __GLIBC__
  // Buffers up to 32 MB come from the heap from the first one on, and freed memory up to 64 MB
  // stays with the process, so that a later buffer reuses the pages an earlier one was given
  // instead of mapping its own in page by page. The C library moves to these limits on its own
  // once it has freed a buffer of 32 MB; a larger buffer is still a mapping of its own.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  std::setlocale(LC_ALL, "");
  // A closed pipe on standard output, or a file grown to the file-size limit (ulimit -f), must be a
  // failed write (reported, the temporary file removed), not a silent kill.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '\0') arguments.emplace_back(argv[i]);
  }
  return arguments;
}

std::string ModuleName(int argc, char** argv) {
  std::string path = argc > 0 && argv[0] ? argv[0] : "";
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string_view ProgramFileSuffix() { return ""; }

std::string_view LineEnd() { return "\n"; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::string ToConsole(std::string_view utf8) {
  const std::string& charset = ConsoleCharset();
  return charset.empty() ? std::string(utf8) : ConvertFromUtf8(utf8, charset);
}

// Comment bytes are DOS Cyrillic (code page 866); shown in the console's own character set.
std::string CommentToConsole(std::span<const uint8_t> bytes) {
  std::string utf8;
  for (char byte : FilterComment(bytes)) AppendUtf8(utf8, Cp866ToUnicode(static_cast<uint8_t>(byte)));
  return ToConsole(utf8);
}

std::string UserTextToConsole(std::string_view text) { return std::string(text); }

namespace {

std::string ForConsole(std::string_view text, TextKind kind) {
  switch (kind) {
    case TextKind::Fixed: return ToConsole(text);
    case TextKind::Comment: return CommentToConsole({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    case TextKind::User:
    case TextKind::Utf8:
    case TextKind::Bytes: break;
  }
  return std::string(text);
}

}  // namespace

bool WriteStdout(std::string_view text, TextKind kind) { return WriteBytes(stdout, ForConsole(text, kind)); }

bool WriteStderr(std::string_view text, TextKind kind) { return WriteBytes(stderr, ForConsole(text, kind)); }

std::optional<std::string> UserTextToCp866(std::string_view text) {
  const std::string& charset = ConsoleCharset();
  std::string utf8(text);
  if (!charset.empty()) {
    // Another character set comes to UTF-8 first; a text that is none of it converts to nothing.
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(text);
    utf8.assign(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = utf8.data();
    size_t inLeft = in.size();
    size_t outLeft = utf8.size();
    const bool converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!converted) return std::nullopt;
    utf8.resize(utf8.size() - outLeft);
  }
  const auto codePoints = DecodeUtf8(utf8);
  if (!codePoints) return std::nullopt;
  return ToCp866(*codePoints);
}

std::optional<std::string> ArgumentPartToCp866(size_t, const std::string&, std::string_view part) {
  return UserTextToCp866(part);
}

void ClearSystemFailure() { errno = 0; }

SystemReason LastSystemFailure() {
  const int code = errno;
  if (code == 0) return {};
  static const locale_t english = newlocale(LC_ALL_MASK, "C", nullptr);
  SystemReason reason{std::strerror(code), english ? strerror_l(code, english) : std::strerror(code)};
  return reason;
}

LocalTime CurrentLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// A terminal here also acts on the C1 controls of UTF-8 and of 8-bit character sets.
std::string PrintableName(std::string_view name) { return ReplaceC1Controls(ReplaceControls(name)); }

std::string NameToUtf8(std::string_view name) { return ValidUtf8(name); }

std::string FormatShortDate(int year, int month, int day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  return FormatTm("%x", tm);
}

std::string FormatLongTime(int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return FormatTm("%X", tm);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace td::platform
