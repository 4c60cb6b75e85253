// Where a save goes on POSIX: through symbolic links, into FIFOs, over a regular file with its
// attributes kept; and what an interrupting signal leaves behind. Both programs save the same way.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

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
  std::string failure;  // the message of a failed save
  void WriteInput(const TempDir& dir) const {
    if (program == "pelvor") WriteFile(dir / "disk.td0", MakePlainImage(Disk));
    else WriteFile(dir / "disk.img", MakeRawImage(Disk));
  }
  ProgramResult Run(const TempDir& dir, const std::string& target) const {
    if (program == "pelvor") return RunProgram("pelvor", {{"disk.td0", target}, "y\n", dir.path(), {}});
    return RunProgram("sarnik", {{"-t=1", "-h=1", "-c=1", "-n=2", "-s=128", "disk.img", target}, {}, dir.path(), {}});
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
    {"pelvor", Line(pelvor::text::SaveFailed)},
    {"sarnik", Line(sarnik::text::WriteFailed)},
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
      {"dangling link creates its file", [](const TempDir& dir) { fs::create_symlink("sub/new", dir / "link"); },
       "link", "sub/new"},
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
      if (c.written == "sub/new") subAfter.erase(std::find(subAfter.begin(), subAfter.end(), "new"));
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
    EXPECT_EQ(Tail(result.out, converter.failure.size()), Expected(converter.failure));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(fs::is_symlink(dir / "a") && fs::is_symlink(dir / "b"));
  }
}

TEST(Saving, AReplacedFileKeepsItsPermissionBitsOwnerAndGroup) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  // Only root may give files away; as another user the owner and group are the user's own anyway.
  const bool root = geteuid() == 0;
  for (const Converter& converter : Converters) {
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0755}}) {
      SCOPED_TRACE(converter.program + " " + std::to_string(mode));
      TempDir dir;
      WriteFile(dir / "out", "old");
      ASSERT_EQ(chmod((dir / "out").c_str(), mode), 0);
      converter.WriteInput(dir);
      if (root) {
        ASSERT_EQ(chown((dir / "out").c_str(), 4321, 4322), 0);
      }
      struct stat before {};
      ASSERT_EQ(stat((dir / "out").c_str(), &before), 0);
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

// Reads a FIFO to its end on another thread, as a consumer of the output would.
class FifoReader {
 public:
  explicit FifoReader(fs::path fifo)
      : thread_([this, fifo] {
          std::ifstream in(fifo, std::ios::binary);
          data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }) {}
  Bytes Finish() {
    thread_.join();
    return Bytes(data_.begin(), data_.end());
  }

 private:
  std::string data_;
  std::thread thread_;
};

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

// Feeds bytes into a FIFO on another thread, as a pipe or a process substitution does.
class FifoWriter {
 public:
  FifoWriter(fs::path fifo, Bytes bytes)
      : thread_([fifo, bytes = std::move(bytes)] {
          std::ofstream out(fifo, std::ios::binary);
          out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }) {}
  ~FifoWriter() { thread_.join(); }

 private:
  std::thread thread_;
};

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
// to be interrupted: 18 sectors of 16 KB a track, 80 cylinders and 2 heads, nearly all absent.
Bytes LargeImage() {
  ImageBuilder image(2);
  image.track(18, 0, 0);
  for (uint8_t number = 1; number < 18; ++number) image.sector({0, 0, number, 7, 0x10, 0}, {});
  image.sector({0, 0, 18, 7, 0, 0}, Bytes(16384, 0xE5), RepeatBlock(8192, 0xE5, 0xE5));
  image.track(0, 79, 1);
  return image.end().build();
}

// The run ends by the signal itself, which a shell shows as status 128 + its number.
TEST(Saving, ASignalDuringTheSaveRemovesTheTemporaryFileAndEndsTheRun) {
  if (WindowsTarget) GTEST_SKIP() << "POSIX files and signals";
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    TempDir dir;
    WriteFile(dir / "disk.td0", LargeImage());
    WriteFile(dir / "disk.dsk", "old");
    // The temporary file's creation is the moment to interrupt.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);
    StartedProgram pelvor("pelvor", {{"disk.td0"}, "y\n", dir.path(), {}});
    pollfd created{watch, POLLIN, 0};
    const bool seen = poll(&created, 1, 20000) == 1;
    kill(pelvor.pid(), signalNumber);
    close(watch);
    const ProgramResult result = pelvor.Wait();
    ASSERT_TRUE(seen) << result.out;
    EXPECT_EQ(result.signal, signalNumber);
    EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"disk.dsk", "disk.td0"}));
    EXPECT_EQ(ReadFile(dir / "disk.dsk"), Bytes({'o', 'l', 'd'}));
  }
}

}  // namespace
}  // namespace td::test
