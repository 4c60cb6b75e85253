// The system's reasons for a failed read or write that the program-level tests meet, as the
// programs under test print them: POSIX's in the tests' C.UTF-8 locale, Windows' as wine words
// them in the Russian setting.
#pragma once

#include <string>
#include <string_view>

#include "ProgramRunner.h"

namespace td::test {

enum class Cause { NoSuchFile, NoSuchFolder, NotAFolder, IsAFolder, NoPermission, DiskFull, TooLarge, LinkLoop };

inline std::string_view ReasonText(Cause cause) {
  switch (cause) {
    case Cause::NoSuchFile: return WindowsTarget ? "Файл не найден." : "No such file or directory";
    case Cause::NoSuchFolder: return WindowsTarget ? "Путь не найден." : "No such file or directory";
    case Cause::NotAFolder: return WindowsTarget ? "Путь не найден." : "Not a directory";
    case Cause::IsAFolder: return WindowsTarget ? "Доступ запрещён." : "Is a directory";
    case Cause::NoPermission: return WindowsTarget ? "Доступ запрещён." : "Permission denied";
    case Cause::DiskFull: return WindowsTarget ? "Диск полностью заполнен." : "No space left on device";
    case Cause::TooLarge: return "File too large";
    case Cause::LinkLoop: return "Too many levels of symbolic links";
  }
  return {};
}

// A fixed message and the system's reason for it, as one line: the message's final "!" or "."
// gives way to ": " and the reason.
inline std::string WithReason(std::string_view message, Cause cause) {
  if (!message.empty() && (message.back() == '!' || message.back() == '.')) message.remove_suffix(1);
  return std::string(message) + ": " + std::string(ReasonText(cause)) + "\n";
}

}  // namespace td::test
