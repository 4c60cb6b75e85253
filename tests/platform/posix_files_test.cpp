// The failure paths of saving a file on POSIX, with the system calls made to fail through the
// file layer's table of calls: whatever step fails, the save reports it, no temporary file is
// left and an existing target keeps its contents. Each case runs with the unnamed temporary file
// and with the named one that systems without it get.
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

struct FailureCase {
  std::string name;
  void (*swap)(PosixFileCalls& calls);
  bool saved;                // whether the save still succeeds
  bool unnamedOnly = false;  // a step of the unnamed temporary file alone
};

const FailureCase Cases[] = {
    {"a write fails midway",
     [](PosixFileCalls& calls) {
       calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
         return ++writes == 1 ? System.write(fd, bytes, count / 2) : Fail(ENOSPC);
       };
     },
     false},
    {"a write makes no progress",
     [](PosixFileCalls& calls) { calls.write = [](int, const void*, size_t) -> ssize_t { return 0; }; }, false},
    {"interrupted and short writes are resumed",
     [](PosixFileCalls& calls) {
       calls.write = [](int fd, const void* bytes, size_t count) -> ssize_t {
         return ++writes % 2 ? Fail(EINTR) : System.write(fd, bytes, count < 3 ? count : 3);
       };
     },
     true},
    {"the flush of the data fails",
     [](PosixFileCalls& calls) { calls.fsync = [](int fd) { return IsFolder(fd) ? System.fsync(fd) : Fail(EIO); }; },
     false},
    {"the close fails",
     [](PosixFileCalls& calls) { calls.close = [](int fd) { return IsFolder(fd) ? System.close(fd) : Fail(EIO); }; },
     false},
    {"naming the file fails",
     [](PosixFileCalls& calls) { calls.linkat = [](int, const char*, int, const char*, int) { return Fail(ENOSPC); }; },
     false, true},
    {"the rename fails",
     [](PosixFileCalls& calls) { calls.rename = [](const char*, const char*) { return Fail(EXDEV); }; }, false},
    {"the folder cannot be flushed: the file is already safe",
     [](PosixFileCalls& calls) { calls.fsync = [](int fd) { return IsFolder(fd) ? Fail(EINVAL) : System.fsync(fd); }; },
     true},
};

class SavingFailures : public ::testing::Test {
 protected:
  void TearDown() override { fileCalls = System; }
};

TEST_F(SavingFailures, AFailedStepLeavesNoTemporaryFileAndTheTargetUntouched) {
  const Bytes data(100000, 0x5A);
  for (const bool unnamed : {true, false}) {
    for (const bool existing : {true, false}) {
      for (const FailureCase& c : Cases) {
        if (c.unnamedOnly && !unnamed) continue;
        SCOPED_TRACE(c.name + (unnamed ? ", unnamed" : ", named") + (existing ? ", over a file" : ", a new file"));
        TempDir dir;
        const auto target = dir / "out.dsk";
        if (existing) WriteFile(target, "old");
        writes = 0;
        fileCalls = System;
        if (!unnamed) fileCalls.open = OpenWithoutTmpfile;
        c.swap(fileCalls);
        {
          auto file = CreateOutputFile(target.string());
          ASSERT_TRUE(file);
          const bool written = file->Write(std::span(data).first(60000)) && file->Write(std::span(data).subspan(60000));
          EXPECT_EQ(written && file->Commit(), c.saved);
        }
        fileCalls = System;
        EXPECT_EQ(ListDir(dir.path()),
                  existing || c.saved ? std::vector<std::string>{"out.dsk"} : std::vector<std::string>{});
        const Bytes old{'o', 'l', 'd'};
        if (c.saved || existing) {
          EXPECT_EQ(ReadFile(target), c.saved ? data : old);
        }
      }
    }
  }
}

// The data reaches the disk before the rename makes it the target, and the rename reaches it after.
TEST_F(SavingFailures, TheDataIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    TempDir dir;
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
    auto file = CreateOutputFile((dir / "out.dsk").string());
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write(Bytes{1, 2, 3}) && file->Commit());
    EXPECT_EQ(steps, (std::vector<std::string>{"flush file", "rename", "flush folder"}));
  }
}

}  // namespace
}  // namespace td::platform
