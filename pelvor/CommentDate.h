// The comment date of an image as the report shows it.
#pragma once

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

}  // namespace td::pelvor
