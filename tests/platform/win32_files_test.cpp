// Saving a file on Windows, with the flush and the rename watched or made to fail through the file
// layer's table of calls: a save flushes only where an old file is at stake, and a failed flush
// leaves no temporary file and the target as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Bytes.h"
#include "Platform.h"
#include "TestFiles.h"
#include "Win32FileCalls.h"

namespace td::platform {
namespace {

using test::Bytes;
using test::ListDir;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using Steps = std::vector<std::string>;

const Win32FileCalls System = fileCalls;
Steps steps;

BOOL WINAPI RecordFlush(HANDLE file) {
  steps.push_back("flush");
  return System.flushFileBuffers(file);
}

BOOL WINAPI FailFlush(HANDLE) {
  SetLastError(ERROR_WRITE_FAULT);
  return FALSE;
}

BOOL WINAPI RecordMove(LPCSTR from, LPCSTR to, DWORD flags) {
  steps.push_back((flags & MOVEFILE_WRITE_THROUGH) ? "rename written through" : "rename");
  return System.moveFileEx(from, to, flags);
}

class WindowsSaving : public ::testing::Test {
 protected:
  void TearDown() override { fileCalls = System; }
};

TEST_F(WindowsSaving, TheDataIsFlushedAndTheRenameWrittenThroughWhereAFileIsReplaced) {
  const Steps flushed{"flush", "rename written through"};
  const struct {
    std::string name;
    bool existing;
    Flush flush;
    Steps steps;
  } Orders[] = {
      {"a new file", false, Flush::WhenReplacing, {"rename"}},
      {"a replaced file", true, Flush::WhenReplacing, flushed},
      {"a new file, every save flushed", false, Flush::Always, flushed},
      {"a replaced file, every save flushed", true, Flush::Always, flushed},
  };
  for (const auto& order : Orders) {
    SCOPED_TRACE(order.name);
    TempDir dir;
    const auto target = dir / "out.dsk";
    if (order.existing) WriteFile(target, "old");
    steps.clear();
    fileCalls = {RecordFlush, RecordMove};
    auto file = CreateOutputFile(target.string(), order.flush);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write(Bytes{1, 2, 3}) && file->Commit());
    EXPECT_EQ(steps, order.steps);
    EXPECT_EQ(ReadFile(target), (Bytes{1, 2, 3}));
  }
}

TEST_F(WindowsSaving, AFailedFlushFailsTheSaveAndLeavesTheOldFile) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "over a file" : "a new file, every save flushed");
    TempDir dir;
    const auto target = dir / "out.dsk";
    if (existing) WriteFile(target, "old");
    fileCalls = {FailFlush, System.moveFileEx};
    {
      auto file = CreateOutputFile(target.string(), existing ? Flush::WhenReplacing : Flush::Always);
      ASSERT_TRUE(file);
      EXPECT_FALSE(file->Write(Bytes{1, 2, 3}) && file->Commit());
    }
    EXPECT_EQ(ListDir(dir.path()), existing ? Steps{"out.dsk"} : Steps{});
    if (existing) {
      EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'}));
    }
  }
}

// Parts of bytes and zeros arrive in order, in a new file whose long runs of zeros are skipped and
// whose end is set after the last, and in place on a device.
TEST_F(WindowsSaving, PartsOfBytesAndZerosArriveInOrder) {
  const Bytes head = test::RandomBytes(5000, 256, 1);
  const OutputPart parts[] = {{head.data(), head.size()}, {nullptr, 1000}, {head.data(), 10}, {nullptr, 3 << 20}};
  Bytes expected;
  for (const OutputPart& part : parts) {
    if (part.bytes != nullptr) expected.insert(expected.end(), part.bytes, part.bytes + part.size);
    else expected.insert(expected.end(), part.size, uint8_t{0});
  }
  TempDir dir;
  for (const std::string& name : {(dir / "new.dsk").string(), std::string("NUL")}) {
    SCOPED_TRACE(name);
    auto file = CreateOutputFile(name);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->WriteParts(parts) && file->Commit());
  }
  EXPECT_EQ(ReadFile(dir / "new.dsk"), expected);
}

}  // namespace
}  // namespace td::platform
