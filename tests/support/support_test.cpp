// Checks of the test helpers themselves.
#include <gtest/gtest.h>

#include "Bytes.h"
#include "Corpus.h"

namespace td::test {
namespace {

TEST(TestSupport, Md5OfKnownTexts) {
  EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
  std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(Md5Hex(Text(text)), "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
}  // namespace td::test
