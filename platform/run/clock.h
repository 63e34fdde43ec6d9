#pragma once
// The host's local date and time, and DOS packed date/time stamps.
#include <chrono>
#include <cstdint>
#include <ctime>

struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0, hundredths = 0;
  int dayOfWeek = 0;  // 0 Sunday
};

DateTime Now();
// Packed DOS stamp: date word (year-1980)*512 + month*32 + day high, time word low.
int32_t PackDateTime(const DateTime& dt);
DateTime UnpackDateTime(int32_t stamp);
// A host time as a packed stamp in local time, clamped to 1980-01-01 .. 2107-12-31.
int32_t PackHostTime(time_t t);

// A monotonic clock read in a few nanoseconds but only to a few milliseconds: for the throttles
// of checks made once a file or a report line (how often the screen is shown, the terminal read),
// where the precise clock's cost would show in the run time.
struct CoarseClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<CoarseClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept;
};
