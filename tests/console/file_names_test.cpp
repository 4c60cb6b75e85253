// Default output names: the extension replaced after the last folder separator.
#include <gtest/gtest.h>

#include "FileNames.h"
#include "Platform.h"

namespace td {
namespace {

TEST(ReplaceExtension, DefaultNamesOfBothPrograms) {
  const struct {
    const char* name;
    const char* extension;
    const char* result;
  } cases[] = {
      {"disk.td0", ".dsk", "disk.dsk"},
      {"disk", ".dsk", "disk.dsk"},
      {"disk.", ".dsk", "disk.dsk"},
      {"disk.tar.td0", ".dsk", "disk.tar.dsk"},
      {"dir.v1/disk", ".dsk", "dir.v1/disk.dsk"},
      {"dir.v1/disk.td0", ".dsk", "dir.v1/disk.dsk"},
      {"a.b\\disk", ".dsk", "a.b\\disk.dsk"},
      {"C:disk", ".dsk", "C:disk.dsk"},
      {"C:.td0", ".dsk", "C:.dsk"},
      {"/home/u/.td0", ".dsk", "/home/u/.dsk"},
      // sarnik's extension follows the same rules; a name that has it already keeps it.
      {"disk.img", ".td0", "disk.td0"},
      {"disk.td0", ".td0", "disk.td0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceExtension(c.name, c.extension, platform::FolderSeparators()), c.result);
  }
}

}  // namespace
}  // namespace td
