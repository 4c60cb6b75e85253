// The platform layer on Windows: the process, the console, its texts and the dates, through the
// functions of Win32 as the programs' users know them; the files are in win32_files.cpp.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ConsoleText.h"
#include "DosCodePage.h"
#include "Platform.h"
#include "Win32Files.h"

namespace td::platform {

namespace {

// The code page of the programs' fixed texts, whatever the system's ANSI code page is.
constexpr UINT FixedTextCodePage = 1251;

// Converts a text of the ANSI code page to the OEM code page, as the console shows it.
std::string ToOemCodePage(std::string_view text) {
  std::string ansi(text);
  std::string oem(ansi.size() + 1, '\0');
  CharToOemA(ansi.c_str(), oem.data());
  oem.resize(std::char_traits<char>::length(oem.c_str()));
  return oem;
}

std::wstring ToWide(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), units);
  return wide;
}

// A UTF-16 text in `codePage`; what it cannot show becomes its default character.
std::string FromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(codePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), units, text.data(), size, nullptr, nullptr);
  return text;
}

// The code page a text of `kind` is written in.
UINT SourceCodePage(TextKind kind) {
  switch (kind) {
    case TextKind::Fixed: return FixedTextCodePage;
    case TextKind::Comment: return 866;
    case TextKind::Utf8: return CP_UTF8;
    case TextKind::User:
    case TextKind::Bytes: break;
  }
  return CP_ACP;
}

// A text as a file or a pipe gets it: in the OEM code page, as the console of the user's
// language shows it; UTF-8 and plain bytes as they are.
std::string ForFileOrPipe(std::string_view text, TextKind kind) {
  switch (kind) {
    case TextKind::Fixed: return ToConsole(text);
    case TextKind::User: return UserTextToConsole(text);
    case TextKind::Comment: return CommentToConsole({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    case TextKind::Utf8:
    case TextKind::Bytes: break;
  }
  return std::string(text);
}

// A console takes UTF-16 text, which it shows whatever its code page; a file or a pipe the bytes.
bool WriteStandardStream(std::FILE* stream, DWORD which, std::string_view text, TextKind kind) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode)) {
    return WriteBytes(stream, ForFileOrPipe(text, kind));
  }
  if (std::fflush(stream) != 0) return false;
  const std::wstring wide =
      ToWide(kind == TextKind::Comment ? ReplaceControls(text) : std::string(text), SourceCodePage(kind));
  for (size_t done = 0; done < wide.size();) {
    const auto want = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
    DWORD put = 0;
    if (!WriteConsoleW(handle, wide.data() + done, want, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

// The words of the command line as the system hands it over, in UTF-16, after the program's name.
std::vector<std::wstring>& WideArguments() {
  static std::vector<std::wstring> words;
  return words;
}

// The text a Win32 function writes into a buffer of the size it asks for; empty on failure.
template <typename Function>
std::string BufferedText(Function fill) {
  int size = fill(nullptr, 0);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  size = fill(text.data(), size);
  text.resize(size > 0 ? static_cast<size_t>(size - 1) : 0);
  return text;
}

}  // namespace

void InitProcess() {
  // The texts carry their own CR LF; the C runtime's text mode would add a second CR.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(RemoveTempOnControl, TRUE);
}

// The command line is read in UTF-16 and split in UTF-8, whose bytes of a character beyond ASCII
// are never a separator or a quote; each word is handed on in the ANSI code page, and kept in
// UTF-16 for the texts that need every character (ArgumentPartToCp866).
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> words = SplitCommandLine(FromWide(GetCommandLineW(), CP_UTF8));
  if (!words.empty()) words.erase(words.begin());  // the program's own name
  WideArguments().clear();
  for (std::string& word : words) {
    WideArguments().push_back(ToWide(word, CP_UTF8));
    word = FromWide(WideArguments().back(), CP_ACP);
  }
  return words;
}

std::string ModuleName(int, char**) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string_view ProgramFileSuffix() { return ".exe"; }

std::string_view LineEnd() { return "\r\n"; }

// The fixed texts are stored in code page 1251.
std::string ToConsole(std::string_view text) { return FromWide(ToWide(text, FixedTextCodePage), CP_OEMCP); }

std::string UserTextToConsole(std::string_view text) { return ToOemCodePage(text); }

std::optional<std::string> UserTextToCp866(std::string_view text) {
  if (text.empty()) return std::string();
  const int units =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), units);
  // A surrogate pair stands for a character beyond code page 866 in any case.
  std::u32string codePoints(wide.begin(), wide.end());
  return ToCp866(codePoints);
}

std::optional<std::string> ArgumentPartToCp866(size_t index, const std::string& argument, std::string_view part) {
  const auto& words = WideArguments();
  const bool inside = part.data() >= argument.data() && part.data() + part.size() <= argument.data() + argument.size();
  if (index >= words.size() || !inside || FromWide(words[index], CP_ACP) != argument) return UserTextToCp866(part);
  // The UTF-16 characters whose ANSI forms make up `part`: each counted by its ANSI length.
  const auto from = static_cast<size_t>(part.data() - argument.data());
  const std::wstring& word = words[index];
  std::u32string codePoints;
  bool startsOnCharacter = from == 0;
  size_t at = 0;
  for (size_t i = 0; i < word.size() && at < from + part.size();) {
    const bool pair = IS_HIGH_SURROGATE(word[i]) && i + 1 < word.size() && IS_LOW_SURROGATE(word[i + 1]);
    const size_t units = pair ? 2 : 1;
    if (at >= from) {
      codePoints += pair ? static_cast<char32_t>(0x10000 + ((word[i] - 0xD800) << 10) + (word[i + 1] - 0xDC00))
                         : static_cast<char32_t>(word[i]);
    }
    at += FromWide(std::wstring_view(word).substr(i, units), CP_ACP).size();
    i += units;
    startsOnCharacter = startsOnCharacter || at == from;
  }
  if (!startsOnCharacter || at != from + part.size()) return UserTextToCp866(part);
  return ToCp866(codePoints);
}

namespace {

// The system's message for `code` in `language`, without its line end; empty when it has none.
std::wstring SystemMessage(DWORD code, DWORD language) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer ? buffer : L"", buffer ? length : 0);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace

void ClearSystemFailure() { SetLastError(ERROR_SUCCESS); }

SystemReason LastSystemFailure() {
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return {};
  const std::wstring text = SystemMessage(code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT));
  if (text.empty()) return {};
  // A system without its English messages gives the user's language to scripts too.
  std::wstring english = SystemMessage(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (english.empty()) english = text;
  return {FromWide(text, CP_ACP), FromWide(english, CP_UTF8)};
}

LocalTime CurrentLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// Bytes 0x80..0x9F are letters of the ANSI code page here, so only the C0 controls are replaced.
std::string PrintableName(std::string_view name) { return ReplaceControls(name); }

// Names are ANSI code page text here: through UTF-16 into UTF-8.
std::string NameToUtf8(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
  if (wide <= 0) return ValidUtf8(name);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), size, text.data(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return ValidUtf8(name);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

// Comment bytes were typed in the OEM code page already: they are shown as they are.
std::string CommentToConsole(std::span<const uint8_t> bytes) { return FilterComment(bytes); }

bool MakeFolder(const std::string& name) { return CreateDirectoryA(name.c_str(), nullptr) != 0; }

bool StandardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardInputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::string FormatShortDate(int year, int month, int day) {
  SYSTEMTIME date{};
  date.wYear = static_cast<WORD>(year);
  date.wMonth = static_cast<WORD>(month);
  date.wDay = static_cast<WORD>(day);
  return BufferedText([&](char* buffer, int size) {
    return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, size);
  });
}

std::string FormatLongTime(int hour, int minute, int second) {
  SYSTEMTIME time{};
  time.wYear = 2000;
  time.wMonth = 1;
  time.wDay = 1;
  time.wHour = static_cast<WORD>(hour);
  time.wMinute = static_cast<WORD>(minute);
  time.wSecond = static_cast<WORD>(second);
  return BufferedText(
      [&](char* buffer, int size) { return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, size); });
}

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  if (!lower.empty()) CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
  return lower;
}

bool WriteStdout(std::string_view text, TextKind kind) {
  return WriteStandardStream(stdout, STD_OUTPUT_HANDLE, text, kind);
}

bool WriteStderr(std::string_view text, TextKind kind) {
  return WriteStandardStream(stderr, STD_ERROR_HANDLE, text, kind);
}

}  // namespace td::platform
