#include "screens/core/date_ticks.h"

namespace screens {

namespace {
// Ticks from the start of year 1 to the Unix epoch.
constexpr game::DateTicks kEpochTicks = 621355968000000000LL;
}  // namespace

game::DateTicks DateTicksOf(std::chrono::system_clock::time_point time) {
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
  return kEpochTicks + micros * 10;
}

std::chrono::system_clock::time_point TimeOfDateTicks(game::DateTicks ticks) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::microseconds((ticks - kEpochTicks) / 10)));
}

}  // namespace screens
