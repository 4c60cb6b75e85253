// Where a save goes on POSIX: through symbolic links, into FIFOs, over a regular file with its
// attributes kept; and what an interrupting signal leaves behind. Both programs save the same way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "Fifos.h"
#include "ImageBuilder.h"
#include "PelvorRun.h"
#include "SarnikTexts.h"

namespace td::test {
namespace {
namespace fs = std::filesystem;

const Geometry Disk{1, 1, 2, 0};

// A conversion by one of the programs into `target`, answering yes to the question.
struct Converter {
  std::string program;
  std::string_view failure;  // the message of a failed save, before the system's reason
  void WriteInput(const TempDir& dir) const {
    if (program == "pelvor") WriteFile(dir / "disk.td0", MakePlainImage(Disk));
    else WriteFile(dir / "disk.img", MakeRawImage(Disk));
  }
  ProgramResult Run(const TempDir& dir, const std::string& target) const {
    if (program == "pelvor") return RunProgram("pelvor", {{"disk.td0", target}, "y\n", dir.path(), {}});
    return RunProgram("sarnik",
                      {{"-t=1", "-h=1", "-c=1", "-n=2", "-s=128", "disk.img", target}, "y\n", dir.path(), {}});
  }
  // What the program writes, from a run into a fresh file of another folder.
  Bytes Output() const {
    TempDir dir;
    WriteInput(dir);
    EXPECT_EQ(Run(dir, "fresh").status, 0);
    return ReadFile(dir / "fresh");
  }
};

const Converter Converters[] = {
    {"pelvor", pelvor::text::SaveFailed},
    {"sarnik", sarnik::text::WriteFailed},
};

std::string Tail(const std::string& text, size_t length) {
  return text.size() < length ? text : text.substr(text.size() - length);
}

struct LinkCase {
  std::string name;
  std::function<void(const TempDir&)> prepare;
  std::string target;   // the name the program is given
  std::string written;  // the file that receives the output
};

TEST(Saving, ASymbolicLinkIsWrittenThroughAndStays) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  const LinkCase cases[] = {
      {"link beside its file",
       [](const TempDir& dir) {
         WriteFile(dir / "real", "old");
         fs::create_symlink("real", dir / "link");
       },
       "link", "real"},
      {"link into another folder",
       [](const TempDir& dir) {
         fs::create_directory(dir / "sub");
         WriteFile(dir / "sub" / "real", "old");
         fs::create_symlink("sub/real", dir / "link");
       },
       "link", "sub/real"},
      {"chain with an absolute link",
       [](const TempDir& dir) {
         fs::create_directory(dir / "sub");
         WriteFile(dir / "sub" / "real", "old");
         fs::create_symlink(dir / "sub" / "real", dir / "sub" / "second");
         fs::create_symlink("sub/second", dir / "link");
       },
       "link", "sub/real"},
      // A name that does not lead to a file yet has its links followed by the program itself.
      {"dangling chain of 39 links, the longest followed, creates its file",
       [](const TempDir& dir) {
         fs::create_symlink("sub/new", dir / "link38");
         for (int i = 37; i >= 1; --i)
           fs::create_symlink("link" + std::to_string(i + 1), dir / ("link" + std::to_string(i)));
         fs::create_symlink("link1", dir / "link");
       },
       "link", "sub/new"},
      {"dangling link creates its file", [](const TempDir& dir) { fs::create_symlink("sub/new", dir / "link"); },
       "link", "sub/new"},
      {"dangling link in a folder with an absolute target creates its file",
       [](const TempDir& dir) { fs::create_symlink(dir / "sub" / "new", dir / "sub" / "link"); }, "sub/link",
       "sub/new"},
      {"dangling link in a folder creates its file there",
       [](const TempDir& dir) { fs::create_symlink("new", dir / "sub" / "link"); }, "sub/link", "sub/new"},
  };
  for (const Converter& converter : Converters) {
    const Bytes output = converter.Output();
    for (const LinkCase& c : cases) {
      SCOPED_TRACE(converter.program + ": " + c.name);
      TempDir dir;
      fs::create_directory(dir / "sub");
      c.prepare(dir);
      converter.WriteInput(dir);
      const auto linksBefore = ListDir(dir.path());
      const auto subBefore = ListDir(dir / "sub");
      const ProgramResult result = converter.Run(dir, c.target);
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(result.err, "");
      EXPECT_TRUE(fs::is_symlink(dir / c.target));
      EXPECT_EQ(ReadFile(dir / c.written), output);
      // No temporary file is left in either folder, and every link is still there.
      EXPECT_EQ(ListDir(dir.path()), linksBefore);
      auto subAfter = ListDir(dir / "sub");
      if (c.written == "sub/new") std::erase(subAfter, "new");
      EXPECT_EQ(subAfter, subBefore);
    }
  }
}

TEST(Saving, LinksThatLoopFailTheSave) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const Converter& converter : Converters) {
    SCOPED_TRACE(converter.program);
    TempDir dir;
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    converter.WriteInput(dir);
    const ProgramResult result = converter.Run(dir, "a");
    const std::string failed = Expected(WithReason(converter.failure, Cause::LinkLoop));
    EXPECT_EQ(Tail(result.out, failed.size()), failed);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(fs::is_symlink(dir / "a") && fs::is_symlink(dir / "b"));
  }
}

TEST(Saving, AReplacedFileKeepsItsPermissionBitsOwnerAndGroup) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  // Only root may give files away; as another user the owner and group are the user's own anyway.
  const bool root = geteuid() == 0;
  for (const Converter& converter : Converters) {
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0755}, mode_t{04755}, mode_t{02750}, mode_t{01644}}) {
      SCOPED_TRACE(converter.program + " " + std::to_string(mode));
      TempDir dir;
      WriteFile(dir / "out", "old");
      converter.WriteInput(dir);
      if (root) {
        ASSERT_EQ(chown((dir / "out").c_str(), 4321, 4322), 0);
      }
      // After the owner, whose change clears the setuid and setgid bits.
      ASSERT_EQ(chmod((dir / "out").c_str(), mode), 0);
      struct stat before {};
      ASSERT_EQ(stat((dir / "out").c_str(), &before), 0);
      ASSERT_EQ(before.st_mode & 07777, mode);
      const ProgramResult result = converter.Run(dir, "out");
      EXPECT_EQ(result.status, 0);
      struct stat after {};
      ASSERT_EQ(stat((dir / "out").c_str(), &after), 0);
      EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten in place
      EXPECT_EQ(after.st_mode & 07777, mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(ReadFile(dir / "out"), converter.Output());
    }
  }
}

TEST(Saving, ANewFileGetsThePermissionBitsTheUmaskLeaves) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const Converter& converter : Converters) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
      SCOPED_TRACE(converter.program + " " + std::to_string(mask));
      TempDir dir;
      converter.WriteInput(dir);
      const mode_t previous = umask(mask);  // inherited by the program
      const ProgramResult result = converter.Run(dir, "out");
      umask(previous);
      EXPECT_EQ(result.status, 0);
      struct stat info {};
      ASSERT_EQ(stat((dir / "out").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
  }
}

// A folder on another file system than the current one (tmpfs, where the system has it), removed
// with its contents.
class OtherFileSystemDir {
 public:
  OtherFileSystemDir() {
    std::string pattern = "/dev/shm/td-test-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~OtherFileSystemDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

bool SameFileSystem(const fs::path& a, const fs::path& b) {
  struct stat first {
  }, second{};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev;
}

// The temporary file goes beside the target, not into the current folder, from which no rename
// could reach another file system.
TEST(Saving, ATargetOnAnotherFileSystemIsSaved) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const Converter& converter : Converters) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(converter.program + (existing ? " over a file" : " into a new file"));
      TempDir dir;
      OtherFileSystemDir other;
      if (other.path().empty() || SameFileSystem(dir.path(), other.path())) GTEST_SKIP() << "no second file system";
      converter.WriteInput(dir);
      if (existing) WriteFile(other.path() / "out", "old");
      const ProgramResult result = converter.Run(dir, (other.path() / "out").string());
      EXPECT_EQ(result.status, 0);
      EXPECT_EQ(ReadFile(other.path() / "out"), converter.Output());
      EXPECT_EQ(ListDir(other.path()), std::vector<std::string>{"out"});
    }
  }
}

// Sets the file-size limit (ulimit -f) that the programs started meanwhile inherit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
};

// A save that reaches the file-size limit fails as a full disk does: the message, status 1, and
// nothing left of the temporary file.
TEST(Saving, TheFileSizeLimitFailsTheSaveAndLeavesNothing) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  const Geometry disk{2, 40, 9, 2};  // 368,640 bytes of sectors, stored as they are by both programs
  const SectorFill noise = [](int c, int h, int s, int i) {
    return static_cast<uint8_t>((static_cast<uint32_t>(((c * 2 + h) * 64 + s) * 1024 + i) * 2654435761u) >> 24);
  };
  for (const Converter& converter : Converters) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(converter.program + (existing ? " over a file" : " into a new file"));
      TempDir dir;
      if (converter.program == "pelvor") WriteFile(dir / "disk.td0", MakePlainImage(disk, noise));
      else WriteFile(dir / "disk.img", MakeRawImage(disk, noise));
      if (existing) WriteFile(dir / "out", "old");
      const auto before = ListDir(dir.path());
      ProgramResult result;
      {
        FileSizeLimit limit(100 * 1024);
        result =
            converter.program == "pelvor"
                ? RunProgram("pelvor", {{"disk.td0", "out"}, "y\n", dir.path(), {}})
                : RunProgram("sarnik",
                             {{"-t=1", "-h=2", "-c=40", "-n=9", "-s=512", "disk.img", "out"}, "y\n", dir.path(), {}});
      }
      const std::string failed = Expected(WithReason(converter.failure, Cause::TooLarge));
      EXPECT_EQ(Tail(result.out, failed.size()), failed);
      EXPECT_EQ(result.err, "");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(ListDir(dir.path()), before);
      if (existing) {
        EXPECT_EQ(ReadText(dir / "out"), "old");
      }
    }
  }
}

TEST(Saving, AFifoIsWrittenInPlace) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const Converter& converter : Converters) {
    SCOPED_TRACE(converter.program);
    const Bytes output = converter.Output();
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    converter.WriteInput(dir);
    FifoReader reader(dir / "pipe");
    const ProgramResult result = converter.Run(dir, "pipe");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(reader.Finish(), output);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    auto names = ListDir(dir.path());
    EXPECT_EQ(names.size(), 2u);  // the input and the FIFO, nothing temporary
  }
}

TEST(Reading, AnInputThatCannotSeekIsReadToItsEnd) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  const Bytes raw = MakeRawImage(Disk);
  {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "in").c_str(), 0600), 0);
    FifoWriter writer(dir / "in", MakePlainImage(Disk));
    const ProgramResult result = RunPelvor(dir, {"in", "out.dsk"});
    EXPECT_EQ(result.out, Expected(InputLine("in") + ReportLines({1, 1, 2, 128, 256, 0}) + OutputLines("out.dsk")));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir / "out.dsk"), raw);
  }
  {
    TempDir dir;
    WriteFile(dir / "disk.img", raw);
    ASSERT_EQ(
        RunProgram("sarnik", {{"-t=1", "-h=1", "-c=1", "-n=2", "-s=128", "disk.img", "disk.td0"}, {}, dir.path(), {}})
            .status,
        0);
    ASSERT_EQ(mkfifo((dir / "in").c_str(), 0600), 0);
    FifoWriter writer(dir / "in", raw);
    const ProgramResult result =
        RunProgram("sarnik", {{"-t=1", "-h=1", "-c=1", "-n=2", "-s=128", "in", "again.td0"}, {}, dir.path(), {}});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFile(dir / "again.td0"), ReadFile(dir / "disk.td0"));
  }
}

// An image of about 47 MB of raw sectors from a few bytes, so that its save lasts long enough
// to be interrupted: 18 sectors of 16 KB a track, 80 cylinders and 2 heads, every sector a
// repeated byte other than zero, so that the save writes every byte (zeros it would skip).
Bytes LargeImage() {
  ImageBuilder image(2);
  const Bytes sector(16384, 0xE5);
  for (uint8_t cylinder = 0; cylinder < 80; ++cylinder) {
    for (uint8_t head = 0; head < 2; ++head) {
      image.track(18, cylinder, head);
      for (uint8_t number = 1; number <= 18; ++number) {
        image.sector({cylinder, head, number, 7, 0, 0}, sector, RepeatBlock(8192, 0xE5, 0xE5));
      }
    }
  }
  return image.end().build();
}

// Waits up to 20 seconds for a file of the watched folder other than `known` to be created or
// opened: a temporary file, named or not (an unnamed one shows as "#" and its number).
bool OtherFileOpened(int watch, const std::vector<std::string>& known) {
  alignas(inotify_event) char buffer[4096];
  pollfd events{watch, POLLIN, 0};
  while (poll(&events, 1, 20000) == 1) {
    const ssize_t length = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::find(known.begin(), known.end(), std::string(event->name)) == known.end()) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return false;
}

// Sends `signalNumber` to pelvor as it begins to write the large image over "disk.dsk" (the
// moment its temporary file is opened), and waits for the run to end.
ProgramResult SignalDuringTheSave(const TempDir& dir, int signalNumber) {
  WriteFile(dir / "disk.td0", LargeImage());
  WriteFile(dir / "disk.dsk", "old");
  const int watch = inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE | IN_OPEN), 0);
  StartedProgram pelvor("pelvor", {{"disk.td0"}, "y\n", dir.path(), {}});
  const bool seen = OtherFileOpened(watch, {"disk.td0", "disk.dsk"});
  kill(pelvor.pid(), signalNumber);
  close(watch);
  ProgramResult result = pelvor.Wait();
  EXPECT_TRUE(seen) << result.out;
  return result;
}

// The run ends by the signal itself, which a shell shows as status 128 + its number. Not even a
// kill, which no program can catch, leaves a temporary file.
TEST(Saving, ASignalDuringTheSaveLeavesNoTemporaryFileAndEndsTheRun) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    const ProgramResult result = SignalDuringTheSave(dir, signalNumber);
    EXPECT_EQ(result.signal, signalNumber);
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
    EXPECT_EQ(ReadFile(dir / "disk.dsk"), Bytes({'o', 'l', 'd'}));
  }
}

// A signal the caller ignores (nohup) stays ignored: the save goes on to its end.
TEST(Saving, ASignalTheCallerIgnoresLeavesTheSaveAlone) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  TempDir dir;
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &previous);  // inherited by the program
  const ProgramResult result = SignalDuringTheSave(dir, SIGHUP);
  sigaction(SIGHUP, &previous, nullptr);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
  EXPECT_EQ(fs::file_size(dir / "disk.dsk"), 18u * 16384 * 80 * 2);
}

}  // namespace
}  // namespace td::test
