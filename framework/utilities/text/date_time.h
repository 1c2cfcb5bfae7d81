#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A calendar instant counted in 100-nanosecond ticks since 0001-01-01 00:00:00, with a kind that says
// whether it is universal or local time. Dates, save stamps and readable texts all go through it.
class DateTime {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // Ticks outside 0..kMaxTicks throw std::out_of_range.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // An invalid calendar date or time of day throws std::out_of_range naming the part.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
  framework::DayOfWeek DayOfWeek() const;
  // Midnight of the same day, same kind.
  DateTime Date() const;

  // Throw std::out_of_range when the result leaves the calendar.
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddDays(int days) const { return AddTicks(days * kTicksPerDay); }
  DateTime Add(std::chrono::microseconds span) const { return AddTicks(span.count() * 10); }

  // Unspecified times are taken as local, as local clocks write them.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  static DateTime UtcNow();
  static DateTime Now();
  static DateTime FromTimePoint(std::chrono::system_clock::time_point t);

  // The offset of the local time zone from universal time; zero unless set (headless runs are in UTC).
  static std::chrono::minutes LocalOffset();
  static void SetLocalOffset(std::chrono::minutes offset);

  // Bits 0-61 the ticks, bits 62-63 the kind (local times are stored as universal ticks).
  int64_t ToBinary() const;
  // Nothing when the ticks or the kind are out of range.
  static std::optional<DateTime> FromBinary(int64_t data);

  // Custom date and time patterns of the invariant culture: yyyy MM dd HH hh mm ss f.. F.. tt zzz K and
  // quoted literals; ':' and '/' are written as they are. An unknown letter is copied.
  std::string ToString(std::string_view format) const;
  // "MM/dd/yyyy HH:mm:ss"
  std::string ToString() const { return ToString("MM/dd/yyyy HH:mm:ss"); }

  // Instants compare by ticks alone, whatever their kinds.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }
  friend std::chrono::microseconds operator-(const DateTime& a, const DateTime& b) {
    return std::chrono::microseconds((a.ticks_ - b.ticks_) / 10);
  }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace framework
