// Threads and their monitor, saves side by side on several threads, and making a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Platform.h"
#include "TestFiles.h"

namespace td::platform {
namespace {

using test::Bytes;
using test::ListDir;
using test::ReadFile;
using test::TempDir;

// Every index runs once, on threads that share a counter under the monitor and wait on it for
// each other: the last thread to start lets the others end.
TEST(Threads, RunEachIndexOnceAndWaitOnTheMonitor) {
  constexpr unsigned Count = 8;
  Monitor monitor;
  std::vector<int> runs(Count, 0);
  unsigned started = 0;
  unsigned long total = 0;
  RunThreads(Count, [&](unsigned index) {
    MonitorLock lock(monitor);
    ++runs[index];
    ++started;
    monitor.NotifyAll();
    while (started < Count) monitor.Wait();
    for (int k = 0; k < 1000; ++k) ++total;
  });
  EXPECT_EQ(runs, std::vector<int>(Count, 1));
  EXPECT_EQ(total, 1000ul * Count);
  EXPECT_GE(HardwareThreads(), 1u);
}

std::string NameOf(unsigned index) {
  std::string name = "f";
  name += std::to_string(index);
  return name;
}

// Saves on many threads at once each write their own file whole and leave no temporary file.
TEST(Threads, SavesSideBySideEachWriteTheirFile) {
  constexpr unsigned Count = 16;
  TempDir dir;
  std::vector<int> committed(Count, 0);
  RunThreads(Count, [&](unsigned index) {
    const Bytes data(1000 + index, static_cast<uint8_t>(index));
    auto file = CreateOutputFile((dir / NameOf(index)).string());
    committed[index] = file && file->Write(data) && file->Commit() ? 1 : 0;
  });
  std::vector<std::string> names;
  for (unsigned index = 0; index < Count; ++index) {
    EXPECT_EQ(committed[index], 1) << index;
    EXPECT_EQ(ReadFile(dir / NameOf(index)), Bytes(1000 + index, static_cast<uint8_t>(index)));
    names.push_back(NameOf(index));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ListDir(dir.path()), names);
}

TEST(MakeFolder, MakesAFolderInAnExistingOne) {
  TempDir dir;
  EXPECT_TRUE(MakeFolder((dir / "new").string()));
  EXPECT_EQ(KindOf((dir / "new").string()), FileKind::Folder);
  EXPECT_FALSE(MakeFolder((dir / "new").string()));
  EXPECT_FALSE(MakeFolder((dir / "missing" / "new").string()));
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"new"});
}

}  // namespace
}  // namespace td::platform
