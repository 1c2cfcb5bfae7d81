/*
 * Writes dates and time spans as text and finds the first day of a week; the calendar work itself
 * is left to DateTime.
 */
#include "framework/utilities/extensions/date_time_extension.h"

#include <cstdint>

namespace framework {

std::string DateTimeExtension::ToISO8601(const DateTime& dateTime) {
  return dateTime.ToString("yyyy-MM-dd HH:mm:sszzz");
}

std::string DateTimeExtension::ToUniversalBinaryString(const DateTime& dateTime) {
  return std::to_string(dateTime.ToUniversalTime().ToBinary());
}

DateTime DateTimeExtension::StartOfWeek(const DateTime& dt, DayOfWeek startOfWeek) {
  // The added 7 keeps the remainder from going negative: day 0 with a week starting on day 1 gives
  // (7 - 1) % 7 = 6 days back, and equal days give 0.
  const int diff = (7 + (static_cast<int>(dt.DayOfWeek()) - static_cast<int>(startOfWeek))) % 7;
  return dt.AddDays(-diff).Date();
}

std::string DateTimeExtension::ToReadableString(std::chrono::microseconds span) {
  using namespace std::chrono;
  // Span lengths beyond the int64 range cannot arise from two calendar dates; take the magnitude safely.
  const uint64_t us =
      span.count() < 0 ? ~static_cast<uint64_t>(span.count()) + 1 : static_cast<uint64_t>(span.count());
  const uint64_t seconds = us / 1'000'000;
  // Days are not wrapped, the smaller units are. 93605 seconds split into 1, 2, 0 and 5, and since
  // zero parts are skipped the text is "1d 2h 5s".
  const uint64_t parts[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
  const char units[] = {'d', 'h', 'm', 's'};
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] == 0) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(parts[i]) + units[i];
  }
  return text.empty() ? "0 seconds" : text;
}

}  // namespace framework
