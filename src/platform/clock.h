#pragma once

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
};

}  // namespace vamo
