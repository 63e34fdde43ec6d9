// Local date and time, and packing them the DOS way.
#include "platform/run/clock.h"

#include <time.h>

namespace {

// Day of the week (0 Sunday) of a civil date.
int DayOfWeek(int year, int month, int day) {
  // Days each month shifts the weekday, modulo 7. January and February count with the year before,
  // so a leap day falls at the year's end. For 1980-01-01: 1979 + 494 - 19 + 4 + 0 + 1 = 2459, and
  // 2459 % 7 = 2, a Tuesday.
  static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // A stamp's four month bits can hold 0 or 13 to 15, which would index outside the table.
  if (month < 1 || month > 12) return 0;
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

DateTime FromTm(const struct tm& tm) {
  DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  // A leap second arrives as 60 and would pack as 30, outside the 0 to 29 of a DOS time.
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
  dt.dayOfWeek = tm.tm_wday;
  return dt;
}

DateTime Earliest() { return DateTime{1980, 1, 1, 0, 0, 0, 0, 2}; }
DateTime Latest() { return DateTime{2107, 12, 31, 23, 59, 58, 0, 6}; }

}  // namespace

DateTime Now() {
  timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tm {};
  localtime_r(&ts.tv_sec, &tm);
  DateTime dt = FromTm(tm);
  dt.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return dt;
}

int32_t PackDateTime(const DateTime& dt) {
  // The year has seven bits. A date out of range is replaced whole: 1975-06-15 becomes 1980-01-01
  // 00:00:00, not June 1980.
  DateTime d = dt;
  if (d.year < 1980) d = Earliest();
  if (d.year > 2107) d = Latest();
  uint32_t date = static_cast<uint32_t>(((d.year - 1980) << 9) | ((d.month & 15) << 5) | (d.day & 31));
  // Seconds are stored halved, so 13:45:31 packs as 26624 + 1440 + 15 = 28079 and unpacks as
  // 13:45:30.
  uint32_t time = static_cast<uint32_t>(((d.hour & 31) << 11) | ((d.minute & 63) << 5) | ((d.second / 2) & 31));
  return static_cast<int32_t>((date << 16) | time);
}

DateTime UnpackDateTime(int32_t stamp) {
  // Stamps from 2044 on are negative; unsigned shifts keep the sign out of the year.
  uint32_t v = static_cast<uint32_t>(stamp);
  DateTime dt;
  dt.year = static_cast<int>(v >> 25) + 1980;
  dt.month = static_cast<int>((v >> 21) & 15);
  dt.day = static_cast<int>((v >> 16) & 31);
  dt.hour = static_cast<int>((v >> 11) & 31);
  dt.minute = static_cast<int>((v >> 5) & 63);
  dt.second = static_cast<int>(v & 31) * 2;
  dt.dayOfWeek = DayOfWeek(dt.year, dt.month, dt.day);
  return dt;
}

namespace {

int32_t PackWholeHostTime(time_t t, bool& clamped) {
  struct tm tm {};
  clamped = true;
  if (!localtime_r(&t, &tm)) return PackDateTime(t < 0 ? Earliest() : Latest());
  DateTime dt = FromTm(tm);
  clamped = dt.year < 1980 || dt.year > 2107;
  if (dt.year < 1980) dt = Earliest();
  if (dt.year > 2107) dt = Latest();
  return PackDateTime(dt);
}

}  // namespace

int32_t PackHostTime(time_t t) {
  // The local time's offset changes only at a whole minute, and the files of a tree mostly share
  // their minutes: each minute is worked out once, its seconds added.
  static time_t cachedMinute = 0;
  static int32_t cachedStamp = 0;
  static bool cachedClamped = true;
  static bool cached = false;
  // The remainder of a negative t is negative: -1 gives second 59 of minute -60.
  const time_t second = ((t % 60) + 60) % 60;
  const time_t minute = t - second;
  if (!cached || minute != cachedMinute) {
    cachedStamp = PackWholeHostTime(minute, cachedClamped);
    cachedMinute = minute;
    cached = true;
  }
  bool clamped = false;
  // The cached stamp has zero seconds, so adding at most 29 stays within the low five bits. A
  // clamped stamp may already hold 29 there, and the sum would carry into the minutes.
  return cachedClamped ? PackWholeHostTime(t, clamped) : cachedStamp + static_cast<int32_t>(second / 2);
}

CoarseClock::time_point CoarseClock::now() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}
