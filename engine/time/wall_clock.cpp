/*
 * Converts between calendar fields and a count of seconds since 1970, reads and writes dates as
 * text, and tells the present local time. The arithmetic goes through whole days, so a moment
 * survives the trip to seconds and back. Both parsers check the text's shape first and the
 * calendar through valid() last, and give nullopt on failure. Once set, the clock adds elapsed
 * game time to the stored start; until then it asks the system for local time.
 */
#include "engine/time/wall_clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string>

#include "engine/time/clock.h"

namespace engine {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is taken to begin in March, which puts the leap day at its end; January and February
  // count to the year before. 1970-01-01 becomes year 1969, day 306, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // A negative z is shifted before dividing because C++ division truncates towards zero, and the
  // era must round down.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

bool LocalDateTime::valid() const {
  // Month is tested before day because daysInMonth() indexes its table with it; a month of 13 must
  // stop here.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int64_t LocalDateTime::secondsSinceEpoch() const {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

LocalDateTime LocalDateTime::fromSecondsSinceEpoch(int64_t s) {
  int64_t days = s / 86400;
  int64_t rest = s % 86400;
  // The remainder of a negative count is negative, so a day is borrowed: -1 becomes day -1 with
  // 86399 seconds left, 1969-12-31T23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalDateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

std::string LocalDateTime::iso() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::optional<LocalDateTime> LocalDateTime::parseGeneral(std::string_view text) {
  static const std::regex form(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp])[Mm])?)?\s*$)");
  const std::string s(text);
  std::smatch m;
  if (!std::regex_match(s, m, form)) return std::nullopt;
  LocalDateTime t;
  t.month = std::stoi(m[1]);
  t.day = std::stoi(m[2]);
  t.year = std::stoi(m[3]);
  if (m[4].matched) {
    t.hour = std::stoi(m[4]);
    t.minute = std::stoi(m[5]);
    if (m[6].matched) t.second = std::stoi(m[6]);
    if (m[7].matched) {
      // On the 12-hour clock 12 AM is 0, 12 PM is 12 and 3 PM is 15; an hour of 0 or 13 with a
      // marker is refused.
      if (t.hour < 1 || t.hour > 12) return std::nullopt;
      const bool pm = m[7].str() == "P" || m[7].str() == "p";
      t.hour = t.hour % 12 + (pm ? 12 : 0);
    }
  }
  if (!t.valid()) return std::nullopt;
  return t;
}

std::optional<LocalDateTime> LocalDateTime::parseIso(std::string_view s) {
  LocalDateTime t;
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  if (!digits(s, 0, 4, t.year) || !digits(s, 5, 2, t.month) || !digits(s, 8, 2, t.day) || !digits(s, 11, 2, t.hour) ||
      !digits(s, 14, 2, t.minute) || !digits(s, 17, 2, t.second))
    return std::nullopt;
  if (!t.valid()) return std::nullopt;
  return t;
}

void WallClock::set(const LocalDateTime& at) {
  start_ = at.secondsSinceEpoch();
  setAt_ = game_.time();
}

LocalDateTime WallClock::now() const {
  if (start_) {
    // Whole seconds only: 2.9 s after set() gives the start plus 2.
    const auto since = static_cast<int64_t>(std::floor(game_.time() - setAt_));
    return LocalDateTime::fromSecondsSinceEpoch(*start_ + since);
  }
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime n;
  n.year = tm.tm_year + 1900;
  n.month = tm.tm_mon + 1;
  n.day = tm.tm_mday;
  n.hour = tm.tm_hour;
  n.minute = tm.tm_min;
  // A leap second may be reported as 60, which valid() would refuse.
  n.second = tm.tm_sec < 60 ? tm.tm_sec : 59;
  return n;
}

}  // namespace engine
