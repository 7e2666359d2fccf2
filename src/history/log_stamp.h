#pragma once
// The stamp of a log line, read into its fields. The scan keeps the stamp of
// the last line it took in its resume point.

#include "base/packed_date_time.h"

namespace vamo {

// The fields of a stamp as the line gives them, each read by the number
// rules of the settings files (a field that is no number is 0).
struct LogStamp {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  PackedDateTime packed = 0;

  friend bool operator==(const LogStamp&, const LogStamp&) = default;
};

}  // namespace vamo
