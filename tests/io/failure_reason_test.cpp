// The system's reason that a failed read or save carries up with its ImageFileError, one row per
// cause. The tests run in the C locale, so the reason's text is the English one on POSIX; on
// Windows (under wine) the English one is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "Bytes.h"
#include "ImageFile.h"
#include "TestFiles.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace td::test {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr bool OnWindows = true;
bool IsRoot() { return false; }
#else
constexpr bool OnWindows = false;
// Permissions do not stop root.
bool IsRoot() { return geteuid() == 0; }
#endif

// Where a case saves or reads, made in its folder; nothing (with the reason printed) when the
// cause cannot be made here.
using Setup = std::function<std::optional<std::string>(const TempDir& dir)>;

struct ReasonCase {
  const char* name;
  Setup setup;
  bool save;  // a save, else a read
  std::string posix;
  std::string windows;  // in English, as wine gives it; empty: not made on Windows
};

std::optional<std::string> Skipped(const char* why) {
  std::cout << "row skipped: " << why << "\n";
  return std::nullopt;
}

ImageError RunCase(const ReasonCase& c, const std::string& name, platform::SystemReason& reason) {
  if (c.save) return SaveFile(Bytes(65536, 0xE5), name, platform::Flush::WhenReplacing, &reason);
  ByteBuffer buffer;
  return ReadWholeFile(
      name, buffer, 1 << 20, [](int64_t) { return ImageOk; }, &reason);
}

TEST(FailureReason, EachCauseGivesTheSystemsOwnReason) {
  const std::vector<ReasonCase> cases = {
      {"a missing folder", [](const TempDir& dir) { return (dir / "missing" / "out.dsk").string(); }, true,
       "No such file or directory", "Path not found."},
      {"a folder as the output",
       [](const TempDir& dir) {
         fs::create_directory(dir / "folder");
         return (dir / "folder").string();
       },
       true, "Is a directory", "Access denied."},
      {"a missing input", [](const TempDir& dir) { return (dir / "missing.td0").string(); }, false,
       "No such file or directory", "File not found."},
      {"a folder as the input",
       [](const TempDir& dir) {
         fs::create_directory(dir / "folder");
         return (dir / "folder").string();
       },
       false, "Is a directory", "Access denied."},
      {"no permission to write in the folder",
       [](const TempDir& dir) -> std::optional<std::string> {
         if (IsRoot()) return Skipped("run as root, whom permissions do not stop");
         fs::create_directory(dir / "locked");
         fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return (dir / "locked" / "out.dsk").string();
       },
       true, "Permission denied", ""},
      {"no permission to read the input",
       [](const TempDir& dir) -> std::optional<std::string> {
         if (IsRoot()) return Skipped("run as root, whom permissions do not stop");
         WriteFile(dir / "secret.td0", Bytes(16, 1));
         fs::permissions(dir / "secret.td0", fs::perms::none);
         return (dir / "secret.td0").string();
       },
       false, "Permission denied", ""},
#ifndef _WIN32
      {"a full device", [](const TempDir&) { return std::string("/dev/full"); }, true, "No space left on device", ""},
      {"a full disk",
       [](const TempDir& dir) -> std::optional<std::string> {
         fs::create_directory(dir / "small");
         if (mount("tmpfs", (dir / "small").c_str(), "tmpfs", 0, "size=16k") != 0) {
           return Skipped("no tmpfs can be mounted here (it needs root)");
         }
         return (dir / "small" / "out.dsk").string();
       },
       true, "No space left on device", ""},
#endif
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& expected = OnWindows ? c.windows : c.posix;
    if (expected.empty()) continue;
    TempDir dir;
    const std::optional<std::string> name = c.setup(dir);
    if (!name) continue;
    platform::SystemReason reason;
    EXPECT_EQ(RunCase(c, *name, reason), ImageFileError);
    // On Windows the text is in the language of the setting the tests run in, which may be any.
    if (!OnWindows) {
      EXPECT_EQ(reason.text, expected);
    }
    EXPECT_FALSE(reason.text.empty());
    EXPECT_EQ(reason.english, expected);
#ifndef _WIN32
    umount2((dir / "small").c_str(), MNT_DETACH);
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
#endif
  }
}

#ifndef _WIN32
// The file-size limit of the shell (ulimit -f): the write fails instead of the signal ending the
// run, as the programs set it up.
TEST(FailureReason, TheFileSizeLimitIsFileTooLarge) {
  TempDir dir;
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  platform::SystemReason reason;
  const ImageError saved =
      SaveFile(Bytes(65536, 0xE5), (dir / "out.dsk").string(), platform::Flush::WhenReplacing, &reason);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(saved, ImageFileError);
  EXPECT_EQ(reason.text, "File too large");
  EXPECT_TRUE(ListDir(dir.path()).empty());
}
#endif

// A success leaves the reason as it was.
TEST(FailureReason, ASuccessLeavesItAlone) {
  TempDir dir;
  WriteFile(dir / "disk.td0", Bytes(16, 1));
  ByteBuffer buffer;
  platform::SystemReason reason{"old", "old"};
  EXPECT_EQ(ReadWholeFile((dir / "disk.td0").string(), buffer, 1 << 20, [](int64_t) { return ImageOk; }, &reason),
            ImageOk);
  EXPECT_EQ(reason.text, "old");
  EXPECT_EQ(SaveFile(Bytes{1}, (dir / "out.dsk").string(), platform::Flush::WhenReplacing, &reason), ImageOk);
  EXPECT_EQ(reason.text, "old");
}

}  // namespace
}  // namespace td::test
