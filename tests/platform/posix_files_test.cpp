// Saving a file on POSIX, with the system calls watched or made to fail through the file layer's
// table of calls: the flushes a save makes and their order, and that whatever step fails, the save
// reports it, no temporary file is left and an existing target keeps its contents. Each case runs
// with the unnamed temporary file and with the named one that systems without it get.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Fifos.h"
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
       calls.writev = [](int fd, const iovec* vectors, int) -> ssize_t {
         return ++writes == 1 ? write(fd, vectors[0].iov_base, vectors[0].iov_len / 2) : Fail(ENOSPC);
       };
     },
     Outcome::Failed},
    {"a write makes no progress",
     [](PosixFileCalls& calls) { calls.writev = [](int, const iovec*, int) -> ssize_t { return 0; }; },
     Outcome::Failed},
    {"interrupted and short writes are resumed",
     [](PosixFileCalls& calls) {
       calls.writev = [](int fd, const iovec* vectors, int) -> ssize_t {
         return ++writes % 2 ? Fail(EINTR) : write(fd, vectors[0].iov_base, std::min<size_t>(vectors[0].iov_len, 3));
       };
     },
     Outcome::Saved},
    {"skipping a run of zeros fails",
     [](PosixFileCalls& calls) { calls.lseek = [](int, off_t, int) -> off_t { return Fail(EIO); }; }, Outcome::Failed},
    {"setting the size after a run of zeros fails",
     [](PosixFileCalls& calls) { calls.ftruncate = [](int, off_t) { return Fail(EFBIG); }; }, Outcome::Failed},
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

// The parts of every save here: bytes, more bytes and a run of zeros long enough to be skipped.
constexpr size_t ZeroRun = 70000;
bool WriteTestParts(OutputFile& file, const Bytes& data) {
  const OutputPart rest[] = {{data.data() + 60000, data.size() - 60000}, {nullptr, ZeroRun}};
  return file.Write(std::span(data).first(60000)) && file.WriteParts(rest);
}

TEST_F(SavingFailures, AFailedStepLeavesNoTemporaryFileAndTheTargetUntouched) {
  const Bytes data(100000, 0x5A);
  Bytes written = data;
  written.resize(data.size() + ZeroRun);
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
            EXPECT_EQ(WriteTestParts(*file, data) && file->Commit(), saved);
          }
          fileCalls = System;
          EXPECT_EQ(ListDir(dir.path()),
                    existing || saved ? std::vector<std::string>{"out.dsk"} : std::vector<std::string>{});
          const Bytes old{'o', 'l', 'd'};
          if (saved || existing) {
            EXPECT_EQ(ReadFile(target), saved ? written : old);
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

// Parts of bytes and zeros arrive in order, through gathered writes however short each is; in a
// new file the long runs of zeros become holes (the file system permitting) and the file ends at
// the end of its last run; a FIFO, written in place, gets every zero byte.
TEST_F(SavingFailures, PartsOfBytesAndZerosArriveInOrder) {
  const Bytes head = test::RandomBytes(5000, 256, 1);
  const Bytes tail = test::RandomBytes(300, 256, 2);
  const OutputPart parts[] = {{head.data(), head.size()}, {nullptr, 1000},    {nullptr, 0},
                              {tail.data(), tail.size()}, {nullptr, 3 << 20}, {tail.data(), 10},
                              {nullptr, 5 << 20}};
  Bytes expected;
  for (const OutputPart& part : parts) {
    if (part.bytes != nullptr) expected.insert(expected.end(), part.bytes, part.bytes + part.size);
    else expected.insert(expected.end(), part.size, uint8_t{0});
  }
  for (const bool shortWrites : {false, true}) {
    SCOPED_TRACE(shortWrites ? "short writes" : "whole writes");
    fileCalls = System;
    if (shortWrites) {
      fileCalls.writev = [](int fd, const iovec* vectors, int count) -> ssize_t {
        return System.writev(fd, vectors, std::min(count, 2));
      };
    }
    TempDir dir;
    {
      auto file = CreateOutputFile((dir / "new.dsk").string());
      ASSERT_TRUE(file);
      EXPECT_TRUE(file->WriteParts(parts) && file->Commit());
    }
    EXPECT_EQ(ReadFile(dir / "new.dsk"), expected);
    if (test::HolesFit(dir.path())) {
      EXPECT_LT(test::AllocatedBytes(dir / "new.dsk"), expected.size() / 2) << "no holes";
    }
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::FifoReader reader(dir / "fifo");
    {
      auto file = CreateOutputFile((dir / "fifo").string());
      ASSERT_TRUE(file);
      EXPECT_TRUE(file->WriteParts(parts) && file->Commit());
    }
    EXPECT_EQ(reader.Finish(), expected);
  }
}

}  // namespace
}  // namespace td::platform
