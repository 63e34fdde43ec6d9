#pragma once
// The host's local date and time, and DOS packed date/time stamps.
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
