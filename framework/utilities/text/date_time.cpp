/*
 * Keeps a moment as a count of 100-nanosecond ticks from the start of year 1 together with a kind,
 * and works out the calendar fields from that count when asked. Conversion between universal and
 * local time uses one offset shared by the whole process; it starts at zero, so SetLocalOffset has
 * to run before local times are computed. The rest packs a value into 64 bits and back, and prints
 * it by a pattern of letter runs.
 */
#include "framework/utilities/text/date_time.h"

#include <fmt/format.h>

#include <array>
#include <stdexcept>

#include "engine/runtime/clock.h"

namespace framework {

namespace {

using namespace std::chrono;

constexpr sys_days kCalendarStart = sys_days(year(1) / January / 1);

std::chrono::minutes& LocalOffsetStore() {
  static std::chrono::minutes offset{0};
  return offset;
}

year_month_day CivilDate(int64_t ticks) {
  return year_month_day(kCalendarStart + days(ticks / DateTime::kTicksPerDay));
}

constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// Needs i inside f. The result is then at least 1, which is what moves the loop in ToString
// forward.
int RepeatCount(std::string_view f, size_t i) {
  size_t j = i;
  while (j < f.size() && f[j] == f[i]) ++j;
  return static_cast<int>(j - i);
}

std::string Padded(long long value, int width) { return fmt::format("{:0{}}", value, width); }

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  if (ticks < 0 || ticks > kMaxTicks)
    throw std::out_of_range(fmt::format("DateTime: ticks {} are outside the calendar", ticks));
}

DateTime::DateTime(int y, int mo, int d, int h, int mi, int s, int ms, DateTimeKind kind) : kind_(kind) {
  if (y < 1 || y > 9999) throw std::out_of_range(fmt::format("DateTime: year {} is outside 1..9999", y));
  if (mo < 1 || mo > 12) throw std::out_of_range(fmt::format("DateTime: month {} is outside 1..12", mo));
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
  if (d < 1 || !ymd.ok())
    throw std::out_of_range(fmt::format("DateTime: day {} does not exist in {}-{:02}", d, y, mo));
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    throw std::out_of_range(fmt::format("DateTime: {}:{}:{}.{} is not a time of day", h, mi, s, ms));
  const int64_t dayCount = (sys_days(ymd) - kCalendarStart).count();
  ticks_ = dayCount * kTicksPerDay + h * kTicksPerHour + mi * kTicksPerMinute + s * kTicksPerSecond +
           ms * kTicksPerMillisecond;
}

int DateTime::Year() const { return static_cast<int>(CivilDate(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).day())); }

// Day 0 gives (0 + 1) % 7 = 1, Monday, and day 6 gives 0, Sunday, matching the order of kDayNames.
framework::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<framework::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Tested against kMaxTicks - ticks because the sum itself could overflow for a large positive
  // ticks.
  if ((ticks > 0 && ticks_ > kMaxTicks - ticks) || (ticks < 0 && ticks_ < -ticks))
    throw std::out_of_range("DateTime: the result is outside the calendar");
  return DateTime(ticks_ + ticks, kind_);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // An unspecified time is treated as local here, whereas ToLocalTime just relabels it. With an
  // offset of 120, 02:00 becomes 00:00.
  const int64_t t = ticks_ - LocalOffset().count() * kTicksPerMinute;
  // Shifting a time near either end of the calendar can push it outside, where the constructor
  // would throw, so the result is held at the limit.
  return DateTime(t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  if (kind_ == DateTimeKind::Unspecified) return DateTime(ticks_, DateTimeKind::Local);
  const int64_t t = ticks_ + LocalOffset().count() * kTicksPerMinute;
  return DateTime(t < 0 ? 0 : (t > kMaxTicks ? kMaxTicks : t), DateTimeKind::Local);
}

DateTime DateTime::FromTimePoint(system_clock::time_point t) {
  const int64_t us = duration_cast<microseconds>(t.time_since_epoch()).count();
  return DateTime(kUnixEpochTicks + us * 10, DateTimeKind::Utc);
}

DateTime DateTime::UtcNow() { return FromTimePoint(engine::Clock::Now()); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

std::chrono::minutes DateTime::LocalOffset() { return LocalOffsetStore(); }
void DateTime::SetLocalOffset(std::chrono::minutes offset) { LocalOffsetStore() = offset; }

int64_t DateTime::ToBinary() const {
  int64_t ticks = ticks_;
  // A local time is stored by its universal ticks, so reading it under another offset still gives
  // the same moment.
  if (kind_ == DateTimeKind::Local) ticks = ToUniversalTime().ticks_;
  // Ticks up to the year 9999 stay below 2 to the power 62, which leaves the top two bits free for
  // the kind.
  return ticks | (static_cast<int64_t>(kind_) << 62);
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
  const auto bits = static_cast<uint64_t>(data);
  // Shifted as unsigned: the top bit is set for a local value, and a signed shift would give -2
  // where 2 is wanted.
  const auto kind = static_cast<int>(bits >> 62);
  const auto ticks = static_cast<int64_t>(bits & ((uint64_t{1} << 62) - 1));
  if (ticks > kMaxTicks) return std::nullopt;
  switch (kind) {
    case 0:
      return DateTime(ticks, DateTimeKind::Unspecified);
    case 1:
      return DateTime(ticks, DateTimeKind::Utc);
    default:
      // Kinds 2 and 3 are both local (3 marks an ambiguous daylight-saving hour elsewhere).
      return DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
  }
}

// Walks the pattern one run of equal letters at a time; the run's length picks the width or the
// form. For 5 March 2024, "d MMM yy" gives "5 Mar 24".
std::string DateTime::ToString(std::string_view f) const {
  const year_month_day ymd = CivilDate(ticks_);
  const int y = static_cast<int>(ymd.year());
  const int mo = static_cast<int>(static_cast<unsigned>(ymd.month()));
  const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
  std::string out;
  for (size_t i = 0; i < f.size();) {
    const char c = f[i];
    const int n = RepeatCount(f, i);
    switch (c) {
      case 'y':
        // Padding never cuts, so for 2005 yy gives 05, y gives 5, yyy gives 2005 and yyyyy gives
        // 02005.
        out += n <= 2 ? Padded(y % 100, n) : Padded(y, n);
        break;
      case 'M':
        if (n <= 2)
          out += Padded(mo, n);
        else
          out += n == 3 ? std::string(kMonthNames[mo - 1]).substr(0, 3) : kMonthNames[mo - 1];
        break;
      case 'd':
        if (n <= 2)
          out += Padded(d, n);
        else {
          const char* name = kDayNames[static_cast<int>(DayOfWeek())];
          out += n == 3 ? std::string(name).substr(0, 3) : name;
        }
        break;
      case 'H':
        out += Padded(Hour(), n > 2 ? 2 : n);
        break;
      case 'h':
        out += Padded(Hour() % 12 == 0 ? 12 : Hour() % 12, n > 2 ? 2 : n);
        break;
      case 'm':
        out += Padded(Minute(), n > 2 ? 2 : n);
        break;
      case 's':
        out += Padded(Second(), n > 2 ? 2 : n);
        break;
      case 'f':
      case 'F': {
        const int width = n > 7 ? 7 : n;
        long long fraction = ticks_ % kTicksPerSecond;
        // The fraction has seven digits, and dropping the last ones cuts without rounding: 1234567
        // with fff gives 123.
        for (int k = width; k < 7; ++k) fraction /= 10;
        std::string digits = Padded(fraction, width);
        if (c == 'F') {
          while (!digits.empty() && digits.back() == '0') digits.pop_back();
          // With ss.FFF and no fraction, the dot already written is taken back, so the text does
          // not end in a bare dot.
          if (digits.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += digits;
        break;
      }
      case 't':
        out += n == 1 ? (Hour() < 12 ? "A" : "P") : (Hour() < 12 ? "AM" : "PM");
        break;
      case 'z':
      case 'K': {
        if (c == 'K' && kind_ == DateTimeKind::Unspecified) break;
        if (c == 'K' && kind_ == DateTimeKind::Utc) {
          out += 'Z';
          break;
        }
        // A universal time is written with a zero offset, never the local zone's.
        const long long offset = kind_ == DateTimeKind::Utc ? 0 : LocalOffset().count();
        const char sign = offset < 0 ? '-' : '+';
        // The sign is split off first so that -90 gives -01:30; dividing the negative number would
        // put a minus into both parts.
        const long long a = offset < 0 ? -offset : offset;
        if (c == 'K' || n >= 3)
          out += fmt::format("{}{:02}:{:02}", sign, a / 60, a % 60);
        else
          out += fmt::format("{}{:0{}}", sign, a / 60, n);
        break;
      }
      case '\'':
      case '"': {
        size_t j = i + 1;
        while (j < f.size() && f[j] != c) out += f[j++];
        // Steps past the closing quote; without one, the rest of the pattern was taken as literal
        // text.
        i = j < f.size() ? j + 1 : j;
        continue;
      }
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        // A backslash at the end writes nothing, and i passing the end by one just stops the loop.
        i += 2;
        continue;
      default:
        out.append(static_cast<size_t>(n), c);
        break;
    }
    i += static_cast<size_t>(n);
  }
  return out;
}

}  // namespace framework
