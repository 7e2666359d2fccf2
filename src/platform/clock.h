#pragma once

#include <cstdint>

namespace vamo {

// Local date and time as the system clock gives it.
struct LocalDateTime {
  int year = 0;  // full year, e.g. 1993
  int month = 0;
  int day = 0;
  int weekday = 0;  // 0 = Sunday ... 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // How many minutes the local clock was set back (the end of daylight
  // saving time) within an hour of the moment utcSeconds; 0 when it was
  // not. Times written before it may read later than the moment itself.
  virtual int MinutesSetBackNear(std::int64_t utcSeconds) = 0;
};

}  // namespace vamo
