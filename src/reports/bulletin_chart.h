#pragma once
// The hour-of-day usage chart of a bulletin, in plain text and with ANSI
// colours and code page 437 line characters. 3600 seconds of an average
// day in an hour are 100 percent; a cell is filled when the hour's
// percentage is greater than its row's value (equal is not filled).

#include <string>
#include <vector>

#include "history/hourly_usage.h"

namespace vamo {

enum class TrafficDirection { kIncoming, kOutgoing };

// Lines without their line ends.
std::vector<std::string> PlainChartLines(const HourlyUsage& usage,
                                         TrafficDirection direction);
std::vector<std::string> AnsiChartLines(const HourlyUsage& usage,
                                        TrafficDirection direction);

}  // namespace vamo
