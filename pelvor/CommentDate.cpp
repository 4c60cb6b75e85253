// The comment as pelvor shows it: the date in the user's date and time formats, or the stored
// numbers; the text's bytes.
#include "CommentDate.h"

#include <algorithm>
#include <cstdio>

#include "Platform.h"

namespace td::pelvor {
namespace {

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, since it indexes the table as month - 1; IsValidCommentDate checks it
// before calling.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

}  // namespace

bool IsValidCommentDate(const ImageInfo& info) {
  if (info.month < 1 || info.month > 12) return false;
  if (info.day < 1 || info.day > DaysInMonth(info.year, info.month)) return false;
  return info.hour < 24 && info.minute < 60 && info.second < 60;
}

std::string NumericDateText(const ImageInfo& info) {
  char text[32];
  // The widths are minimums, so an impossible month of 200 prints as 200, not cut to two digits.
  int length =
      std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{info.year}, unsigned{info.month},
                    unsigned{info.day}, unsigned{info.hour}, unsigned{info.minute}, unsigned{info.second});
  return std::string(text, static_cast<size_t>(length));
}

std::string CommentDateText(const ImageInfo& info) {
  if (!IsValidCommentDate(info)) return NumericDateText(info);
  std::string text = platform::FormatShortDate(info.year, info.month, info.day);
  if (info.hour != 0 || info.minute != 0 || info.second != 0) {
    text += ' ';
    text += platform::FormatLongTime(info.hour, info.minute, info.second);
  }
  return text;
}

std::span<const uint8_t> ShownComment(const ImageInfo& info) {
  // The stored length may exceed the bytes kept, so the smaller bounds the indexing below.
  size_t length = std::min<size_t>(info.commentLength, info.comment.size());
  while (length > 0 && info.comment[length - 1] == 0) --length;
  // Zeros between text bytes stay: 65, 0, 66, 0, 0 gives the first three. The span copies nothing,
  // so `info` must outlive it.
  return std::span(info.comment).first(length);
}

}  // namespace td::pelvor
