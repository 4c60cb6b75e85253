// Every plain and advanced-compression image of the reference corpus, of both kinds of
// compression, converts to the raw image its README lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "Corpus.h"
#include "PelvorRun.h"

namespace td::test {
namespace {

class PelvorCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(PelvorCorpus, EveryImageConvertsToItsListedRawImage) {
  TD_CORPUS_OR_SKIP(readme, "README.md");
  const auto md5s = CorpusListedMd5s(readme);
  const std::string folder = GetParam();
  const std::filesystem::path images = readme.parent_path() / folder;
  ASSERT_TRUE(std::filesystem::is_directory(images));
  int converted = 0;
  for (const std::string& name : ListDir(images)) {
    SCOPED_TRACE(name);
    const auto listed = md5s.find(folder + "/" + name);
    ASSERT_NE(listed, md5s.end()) << "not listed in the corpus README";
    TempDir dir;
    ProgramResult result = RunPelvor(dir, {(images / name).string(), "out.dsk"});
    EXPECT_EQ(result.status, 0) << result.out;  // 0, not 2: no sector of these disks is lost
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Md5Hex(ReadFile(dir / "out.dsk")), listed->second);
    ++converted;
  }
  EXPECT_GT(converted, 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, PelvorCorpus, ::testing::Values("plain", "adv", "old"));

}  // namespace
}  // namespace td::test
