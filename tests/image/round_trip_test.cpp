// Every geometry the writer accepts reads back: written plain and packed, then loaded again.
#include <gtest/gtest.h>

#include "ImageSteps.h"
#include "RandomGeometry.h"
#include "TeleDisk10.h"

namespace td::test {
namespace {

// The raw image of `g` written as a plain image, and that image packed, each load back to the
// same raw image; the packed one unwraps to the plain one byte for byte.
void ExpectBothFormsReadBack(const Geometry& g, const DiskContent& content) {
  SCOPED_TRACE(::testing::Message() << g.heads << "x" << g.cylinders << "x" << g.sectors << "x" << g.sectorSize() << " "
                                    << content.label);
  const PlainImageLayout layout = LayoutOf(g, 0, 0);
  ASSERT_TRUE(LayoutReadsBack(layout));
  const Bytes raw = MakeRawImage(g, content.fill);
  const auto plain = WritePlainImage(layout, raw);
  ASSERT_TRUE(plain.has_value());
  const auto packed = PackPlainImage(*plain);
  ASSERT_TRUE(packed.has_value());
  ASSERT_EQ(Slice(*packed, 0, 2), Text("td"));
  for (const Bytes* image : {&*plain, &*packed}) {
    SCOPED_TRACE(image == &*plain ? "plain" : "packed");
    ImageInfo info;
    Bytes back;
    ASSERT_EQ(LoadImageBytes(*image, info, back, LoadCheckCrc), ImageOk);
    EXPECT_EQ(info.heads, g.heads);
    EXPECT_EQ(info.cylinders, g.cylinders);
    EXPECT_EQ(info.sectors, g.sectors);
    EXPECT_TRUE(back == raw);
  }
  Bytes unwrapped = *packed;
  UnwrapPackedImage(unwrapped);
  EXPECT_TRUE(unwrapped == *plain);
}

TEST(RoundTrip, EveryAcceptedGeometryReadsBack) {
  std::mt19937 random(AcceptedGeometrySeed);
  const std::vector<DiskContent> contents = DiskContents();
  for (size_t run = 0; run < 24; ++run)
    ExpectBothFormsReadBack(RandomAcceptedGeometry(random), contents[run % contents.size()]);
}

}  // namespace
}  // namespace td::test
