// Saving a file on POSIX, with the system calls watched or made to fail through the file layer's
// table of calls: the flushes a save makes and their order, and that whatever step fails, the save
// reports it, no temporary file is left and an existing target keeps its contents. Each case runs
// with the unnamed temporary file and with the named one that systems without it get.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Platform.h"
#include "PosixFileCalls.h"
#include "TestFiles.h"

namespace td::platform {
namespace {

using test::Bytes;
using test::ListDir;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What the swapped calls have seen, and the system's own calls they fall back on.
const PosixFileCalls System = fileCalls;
int writes = 0;
std::vector<std::string> steps;

bool IsFolder(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

int Fail(int error) {
  errno = error;
  return -1;
}

// A system without unnamed temporary files.
int OpenWithoutTmpfile(const char* name, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) return Fail(EOPNOTSUPP);
  return System.open(name, flags, mode);
}

// Whether a save still succeeds with the step swapped; a failed flush fails only a save that flushes.
enum class Outcome { Saved, Failed, FailedWhenFlushed };

struct FailureCase {
  std::string name;
  void (*swap)(PosixFileCalls& calls);
  Outcome outcome;
  bool unnamedOnly = false;  // a step of the unnamed temporary file alone
};

const FailureCase Cases[] = {
    {"a write fails midway",
     [](PosixFileCalls& calls) {
       calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
         return ++writes == 1 ? System.write(fd, bytes, count / 2) : Fail(ENOSPC);
       };
     },
     Outcome::Failed},
    {"a write makes no progress",
     [](PosixFileCalls& calls) { calls.write = [](int, const void*, size_t) -> ssize_t { return 0; }; },
     Outcome::Failed},
    {"interrupted and short writes are resumed",
     [](PosixFileCalls& calls) {
       calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
         return ++writes % 2 ? Fail(EINTR) : System.write(fd, bytes, count < 3 ? count : 3);
       };
     },
     Outcome::Saved},
    {"the flush of the data fails",
     [](PosixFileCalls& calls) { calls.fsync = [](int fd) { return IsFolder(fd) ? System.fsync(fd) : Fail(EIO); }; },
     Outcome::FailedWhenFlushed},
    {"the close fails",
     [](PosixFileCalls& calls) { calls.close = [](int fd) { return IsFolder(fd) ? System.close(fd) : Fail(EIO); }; },
     Outcome::Failed},
    {"naming the file fails",
     [](PosixFileCalls& calls) { calls.linkat = [](int, const char*, int, const char*, int) { return Fail(ENOSPC); }; },
     Outcome::Failed, true},
    {"the first temporary name is taken: the next one is tried",
     [](PosixFileCalls& calls) {
       calls.linkat = [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
         const std::string name = to;
         return name.ends_with("-0") ? Fail(EEXIST) : System.linkat(fromFolder, from, toFolder, to, flags);
       };
     },
     Outcome::Saved, true},
    {"the rename fails",
     [](PosixFileCalls& calls) { calls.rename = [](const char*, const char*) { return Fail(EXDEV); }; },
     Outcome::Failed},
    {"the folder cannot be flushed: the file is already safe",
     [](PosixFileCalls& calls) { calls.fsync = [](int fd) { return IsFolder(fd) ? Fail(EINVAL) : System.fsync(fd); }; },
     Outcome::Saved},
};

class SavingFailures : public ::testing::Test {
 protected:
  void TearDown() override { fileCalls = System; }
};

TEST_F(SavingFailures, AFailedStepLeavesNoTemporaryFileAndTheTargetUntouched) {
  const Bytes data(100000, 0x5A);
  for (const bool unnamed : {true, false}) {
    for (const bool existing : {true, false}) {
      for (const Flush flush : {Flush::WhenReplacing, Flush::Always}) {
        for (const FailureCase& c : Cases) {
          if (c.unnamedOnly && !unnamed) continue;
          SCOPED_TRACE(c.name + (unnamed ? ", unnamed" : ", named") + (existing ? ", over a file" : ", a new file") +
                       (flush == Flush::Always ? ", always flushed" : ""));
          TempDir dir;
          const auto target = dir / "out.dsk";
          if (existing) WriteFile(target, "old");
          writes = 0;
          fileCalls = System;
          if (!unnamed) fileCalls.open = OpenWithoutTmpfile;
          c.swap(fileCalls);
          const bool flushed = existing || flush == Flush::Always;
          const bool saved = c.outcome == Outcome::Saved || (c.outcome == Outcome::FailedWhenFlushed && !flushed);
          {
            auto file = CreateOutputFile(target.string(), flush);
            ASSERT_TRUE(file);
            const bool written =
                file->Write(std::span(data).first(60000)) && file->Write(std::span(data).subspan(60000));
            EXPECT_EQ(written && file->Commit(), saved);
          }
          fileCalls = System;
          EXPECT_EQ(ListDir(dir.path()),
                    existing || saved ? std::vector<std::string>{"out.dsk"} : std::vector<std::string>{});
          const Bytes old{'o', 'l', 'd'};
          if (saved || existing) {
            EXPECT_EQ(ReadFile(target), saved ? data : old);
          }
        }
      }
    }
  }
}

// A save flushes only where an old file is at stake: a replaced file's data before the rename and
// its folder after it; a new file is renamed without a flush, unless every save is flushed; a
// device written in place is flushed at the end.
TEST_F(SavingFailures, TheDataIsFlushedBeforeTheRenameAndTheFolderAfterItWhereAFileIsReplaced) {
  using Steps = std::vector<std::string>;
  const Steps flushedRename{"flush file", "rename", "flush folder"};
  const struct {
    std::string name;
    bool existing;
    Flush flush;
    Steps steps;
  } Orders[] = {
      {"a new file", false, Flush::WhenReplacing, {"rename"}},
      {"a replaced file", true, Flush::WhenReplacing, flushedRename},
      {"a new file, every save flushed", false, Flush::Always, flushedRename},
      {"a replaced file, every save flushed", true, Flush::Always, flushedRename},
  };
  for (const bool unnamed : {true, false}) {
    for (const auto& order : Orders) {
      SCOPED_TRACE(order.name + (unnamed ? ", unnamed" : ", named"));
      TempDir dir;
      const auto target = dir / "out.dsk";
      if (order.existing) WriteFile(target, "old");
      steps.clear();
      fileCalls = System;
      if (!unnamed) fileCalls.open = OpenWithoutTmpfile;
      fileCalls.fsync = [](int fd) {
        steps.push_back(IsFolder(fd) ? "flush folder" : "flush file");
        return System.fsync(fd);
      };
      fileCalls.rename = [](const char* from, const char* to) {
        steps.push_back("rename");
        return System.rename(from, to);
      };
      auto file = CreateOutputFile(target.string(), order.flush);
      ASSERT_TRUE(file);
      ASSERT_TRUE(file->Write(Bytes{1, 2, 3}) && file->Commit());
      EXPECT_EQ(steps, order.steps);
      EXPECT_EQ(ReadFile(target), (Bytes{1, 2, 3}));
    }
  }
}

TEST_F(SavingFailures, ADeviceWrittenInPlaceIsFlushedAtTheEnd) {
  steps.clear();
  fileCalls.fsync = [](int fd) {
    steps.push_back("flush");
    return System.fsync(fd);
  };
  auto file = CreateOutputFile("/dev/null");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->Write(Bytes{1, 2, 3}) && file->Commit());
  EXPECT_EQ(steps, std::vector<std::string>{"flush"});
}

}  // namespace
}  // namespace td::platform
