// Every plain image of the reference corpus converts to the raw image its README lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "PelvorTexts.h"

namespace td::test {
namespace {

// The raw image MD5 of each file in the corpus README's table ("| file | ... | md5 |"), read at
// run time so that nothing of the corpus lives in the project.
std::map<std::string, std::string> ListedMd5s(const std::filesystem::path& readme) {
  std::map<std::string, std::string> md5s;
  std::ifstream in(readme);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) {
      const size_t first = cell.find_first_not_of(' ');
      const size_t last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (cells.size() < 3 || cells.front() != "") continue;
    const std::string& md5 = cells.back();
    if (md5.size() == 32 && md5.find_first_not_of("0123456789abcdef") == std::string::npos) md5s[cells[1]] = md5;
  }
  return md5s;
}

TEST(PelvorCorpus, EveryPlainImageConvertsToItsListedRawImage) {
  TD_CORPUS_OR_SKIP(readme, "README.md");
  const auto md5s = ListedMd5s(readme);
  const std::filesystem::path plain = readme.parent_path() / "plain";
  ASSERT_TRUE(std::filesystem::is_directory(plain));
  int converted = 0;
  for (const std::string& name : ListDir(plain)) {
    SCOPED_TRACE(name);
    const auto listed = md5s.find("plain/" + name);
    ASSERT_NE(listed, md5s.end()) << "not listed in the corpus README";
    TempDir dir;
    ProgramResult result = RunPelvor(dir, {(plain / name).string(), "out.dsk"});
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Md5Hex(ReadFile(dir / "out.dsk")), listed->second);
    ++converted;
  }
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace td::test
