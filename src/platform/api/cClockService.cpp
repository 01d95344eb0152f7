/*
 * Converts between Unix milliseconds and calendar fields by splitting off whole days and passing
 * the day count through a pair of inverse helpers. No state is kept and fields are not
 * range-checked.
 */
#include "platform/api/cClockService.h"

cClockService::~cClockService() = default;

namespace {
constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a civil date, and back; eras of 400 years keep the
// arithmetic exact for dates before 1970 too.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years run from March, so a leap day comes last: 1970-01-01 counts as year 1969, day 306, and
  // yields 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing; the last term keeps an era's final day, 146096, in
  // year 399 instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}
}  // namespace

sUtcTime cClockService::UtcFromUnixMilliseconds(int64_t milliseconds) {
  int64_t days = milliseconds / kMsPerDay;
  int64_t rest = milliseconds % kMsPerDay;
  // Division truncates toward zero, so times before 1970 borrow a day: -1 becomes day -1, rest
  // 86399999, or 1969-12-31 23:59:59.999.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  sUtcTime t;
  t.year = static_cast<int32_t>(y);
  t.month = static_cast<int32_t>(m);
  t.day = static_cast<int32_t>(d);
  t.hour = static_cast<int32_t>(rest / 3600000);
  t.minute = static_cast<int32_t>(rest / 60000 % 60);
  t.second = static_cast<int32_t>(rest / 1000 % 60);
  t.milliseconds = static_cast<int32_t>(rest % 1000);
  return t;
}

int64_t cClockService::UnixMillisecondsFromUtc(const sUtcTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kMsPerDay + t.hour * int64_t{3600000} + t.minute * int64_t{60000} +
         t.second * int64_t{1000} + t.milliseconds;
}
