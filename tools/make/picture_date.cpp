#include "picture_date.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace {
using namespace std::chrono;

// The number of `count` digits at `at`; false when any is not a digit.
bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  value = 0;
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

struct Clock {
  year_month_day day;
  int hour = 0, minute = 0, second = 0;
};

// "YYYY?MM?DD HH:MM:SS" (or with a "T" between day and time), the date's
// parts separated by `separator`; what follows the seconds is not read.
bool ParseClock(std::string_view text, char separator, Clock& clock) {
  int y = 0, m = 0, d = 0;
  if (text.size() < 19) return false;
  if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, m) || !Digits(text, 8, 2, d) || text[4] != separator ||
      text[7] != separator || (text[10] != ' ' && text[10] != 'T') || !Digits(text, 11, 2, clock.hour) ||
      text[13] != ':' || !Digits(text, 14, 2, clock.minute) || text[16] != ':' || !Digits(text, 17, 2, clock.second))
    return false;
  clock.day = year_month_day(year(y), month(unsigned(m)), day(unsigned(d)));
  return y >= 1 && clock.day.ok() && clock.hour < 24 && clock.minute < 60 && clock.second < 60;
}

// "+HH:MM" or "-HH:MM", as EXIF writes an offset from UTC.
bool ParseOffset(std::string_view text, minutes& offset) {
  int hours = 0, mins = 0;
  if (text.size() < 6 || (text[0] != '+' && text[0] != '-') || !Digits(text, 1, 2, hours) || text[3] != ':' ||
      !Digits(text, 4, 2, mins) || hours > 23 || mins > 59)
    return false;
  offset = minutes(hours * 60 + mins) * (text[0] == '-' ? -1 : 1);
  return true;
}

// Dates before year 1 or after 9999 would not sort as strings.
std::string Format(sys_seconds time) {
  const sys_days date = floor<days>(time);
  const year_month_day day(date);
  const hh_mm_ss<seconds> clock(time - date);
  if (day.year() < year(1) || day.year() > year(9999)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(day.year()), unsigned(day.month()),
                unsigned(day.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()));
  return text;
}

sys_seconds AsUtc(const Clock& clock) {
  return sys_days(clock.day) + hours(clock.hour) + minutes(clock.minute) + seconds(clock.second);
}
}  // namespace

std::string UtcDateFromExif(const std::string& local, const std::string& offset) {
  Clock clock;
  if (!ParseClock(local, ':', clock)) return {};
  if (minutes east{}; ParseOffset(offset, east)) return Format(AsUtc(clock) - east);
  std::tm fields{};
  fields.tm_year = int(clock.day.year()) - 1900;
  fields.tm_mon = int(unsigned(clock.day.month())) - 1;
  fields.tm_mday = int(unsigned(clock.day.day()));
  fields.tm_hour = clock.hour;
  fields.tm_min = clock.minute;
  fields.tm_sec = clock.second;
  fields.tm_isdst = -1;  // summer time or not, as the zone had it on that day
  const std::time_t time = std::mktime(&fields);
  if (time == std::time_t(-1)) return {};
  return Format(sys_seconds(seconds(time)));
}

std::string UtcDateFromCreationTime(const std::string& text) {
  Clock clock;
  if (!ParseClock(text, '-', clock)) return {};
  return Format(AsUtc(clock));
}
