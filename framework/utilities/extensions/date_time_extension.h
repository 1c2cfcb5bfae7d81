#pragma once

#include <chrono>
#include <string>

#include "framework/utilities/text/date_time.h"

namespace framework {

struct DateTimeExtension {
  // "yyyy-MM-dd HH:mm:sszzz", e.g. "2024-03-05 14:07:09+07:00"; a universal time carries "+00:00".
  static std::string ToISO8601(const DateTime& dateTime);
  // The universal time's binary form (ticks, kind 1 in the top bits) in decimal digits.
  static std::string ToUniversalBinaryString(const DateTime& dateTime);
  // Midnight of the last startOfWeek on or before dt, same kind.
  static DateTime StartOfWeek(const DateTime& dt, DayOfWeek startOfWeek);
  // "1d 2h 5s" from the absolute length; milliseconds ignored; "0 seconds" when nothing is left.
  static std::string ToReadableString(std::chrono::microseconds span);
};

}  // namespace framework
