// The comment of an image as the report and the JSON object show it: its date and its text.
#pragma once

#include <span>
#include <string>

#include "ImageInfo.h"

namespace td::pelvor {

// Whether the stored date and time name a real moment (Gregorian calendar, 24-hour clock).
bool IsValidCommentDate(const ImageInfo& info);
// The stored values as numbers, year-month-day hour:minute:second, zero-padded; shown when the
// date is impossible, so the run still tells the user what the image holds.
std::string NumericDateText(const ImageInfo& info);
// The date in the user's short date format, followed by the long time unless the time is
// 00:00:00; the numeric form for an impossible date.
std::string CommentDateText(const ImageInfo& info);
// The comment bytes shown: those kept in memory, without the trailing zero bytes, which carry no
// text.
std::span<const uint8_t> ShownComment(const ImageInfo& info);

}  // namespace td::pelvor
