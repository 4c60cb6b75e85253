// The pure parts of pelvor's report: date validity and the numeric date.
#include <gtest/gtest.h>

#include "CommentDate.h"
#include "PelvorTexts.h"

namespace td::pelvor {
namespace {

// Takes calendar values as people write them, the full year and months from 1, not the stored year
// - 1900 and month - 1. The casts drop high bits without a warning: a month, day, hour, minute or
// second of 256 would become 0, so a row must stay within 255 to test the number it shows.
ImageInfo Date(unsigned year, unsigned month, unsigned day, unsigned hour = 0, unsigned minute = 0,
               unsigned second = 0) {
  ImageInfo info;
  info.year = static_cast<uint16_t>(year);
  info.month = static_cast<uint8_t>(month);
  info.day = static_cast<uint8_t>(day);
  info.hour = static_cast<uint8_t>(hour);
  info.minute = static_cast<uint8_t>(minute);
  info.second = static_cast<uint8_t>(second);
  return info;
}

TEST(CommentDate, ValidityFollowsTheGregorianCalendarAndTheClock) {
  // Rows sit on both sides of a limit: April 30 passes, April 31 fails. February 29 passes in 1984
  // (divisible by 4) and 2000 (by 400), but fails in 1900 and 2100 (by 100, not 400). 2155 is 1900
  // + 255, the last year a stored byte can reach.
  const struct {
    ImageInfo date;
    bool valid;
  } cases[] = {
      {Date(1980, 1, 1), true},
      {Date(2155, 12, 31, 23, 59, 59), true},
      {Date(1980, 0, 1), false},
      {Date(1980, 13, 1), false},
      {Date(1980, 1, 0), false},
      {Date(1980, 1, 32), false},
      {Date(1980, 1, 31), true},
      {Date(1980, 3, 31), true},
      {Date(1980, 4, 30), true},
      {Date(1980, 4, 31), false},
      {Date(1980, 6, 30), true},
      {Date(1980, 6, 31), false},
      {Date(1980, 7, 31), true},
      {Date(1980, 8, 31), true},
      {Date(1980, 9, 30), true},
      {Date(1980, 9, 31), false},
      {Date(1980, 10, 31), true},
      {Date(1980, 11, 30), true},
      {Date(1980, 11, 31), false},
      {Date(1980, 12, 32), false},
      {Date(1981, 2, 28), true},
      {Date(1981, 2, 29), false},
      {Date(1984, 2, 29), true},
      {Date(1984, 2, 30), false},
      {Date(1900, 2, 29), false},
      {Date(2000, 2, 29), true},
      {Date(2100, 2, 29), false},
      {Date(1980, 1, 1, 24, 0, 0), false},
      {Date(1980, 1, 1, 0, 60, 0), false},
      {Date(1980, 1, 1, 0, 0, 60), false},
  };
  for (const auto& c : cases) {
    // Numeric text can name impossible dates too, so a failing row identifies itself.
    SCOPED_TRACE(NumericDateText(c.date));
    EXPECT_EQ(IsValidCommentDate(c.date), c.valid);
  }
}

// Two digits (four for the year) at least, wider values in full; the program shows such a text for
// an impossible month (comment_test.cpp).
TEST(CommentDate, NumericTextIsZeroPadded) {
  EXPECT_EQ(NumericDateText(Date(2155, 0, 0, 255, 99, 7)), "2155-00-00 255:99:07");
}

}  // namespace
}  // namespace td::pelvor
