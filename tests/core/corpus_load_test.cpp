// Loading the reference corpus gives the raw images whose checksums its README lists.
#include <gtest/gtest.h>

#include "ProgramRunner.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

struct CorpusCase {
  const char* file;
  const char* md5;
  uint32_t imageSize;
};

class CorpusLoad : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusLoad, GivesTheReferenceRawImage) {
  TD_CORPUS_OR_SKIP(path, GetParam().file);
  ImageInfo info;
  std::vector<uint8_t> raw;
  // ASSERT ends the test on a failed load, so the checks below never judge an unfilled result; as
  // EXPECTs, both of them run and report.
  ASSERT_EQ(LoadImage(path.string(), info, raw, LoadCheckCrc), ImageOk);
  EXPECT_EQ(info.imageSize, GetParam().imageSize);
  EXPECT_EQ(Md5Hex(raw), GetParam().md5);
}

// td105 and td215 list the same size and checksum: two different image files must load to
// identical raw bytes.
INSTANTIATE_TEST_SUITE_P(
    Plain, CorpusLoad,
    ::testing::Values(CorpusCase{"plain/Transylvania.td0", "5aa8ce8997920f9f3533373be3270061", 377856},
                      CorpusCase{"plain/sector_test_360k.td0", "ce364c218976cf4091991a62df413a9e", 368640},
                      CorpusCase{"plain/fd144.td0", "201ba47dc51e4f647e4777ae244d4e71", 1474560},
                      CorpusCase{"plain/td105.td0", "0afb4b4d71137f89b4cb398edf4d5a1e", 377856},
                      CorpusCase{"plain/td215.td0", "0afb4b4d71137f89b4cb398edf4d5a1e", 377856}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, and each must
      // be unique: "plain/fd144.td0" becomes "plain_fd144_td0". Paths differing only in
      // punctuation would collide.
      std::string name = info.param.file;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace td::test
