/*
 * Turns the seconds of mail in each hour of an average day into the lines of a bar chart, from the
 * title down to the hour labels. Both builders walk the same rows from the highest value to the
 * lowest and ask the same test for each of the 24 cells, so the plain and the coloured chart of
 * one direction show the same bars. They differ only in characters and colour sequences.
 */
#include "reports/bulletin_chart.h"

#include "frame/text_format.h"

namespace vamo {
namespace {

// Four blanks put 00 under the last two characters of the first cell: the row value and the border
// take three columns, and each cell begins with its gap.
constexpr char kHourLine[] =
    "    00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23";

// Code page 437 line characters.
constexpr char kVertical = '\xB3';
constexpr char kHorizontal = '\xC4';
constexpr char kFullBlock = '\xDB';
constexpr char kLowerLeft = '\xC0';
constexpr char kLowerRight = '\xD9';

constexpr char kMagenta[] = "\x1b[1;35m";
constexpr char kWhite[] = "\x1b[1;37m";
constexpr char kYellow[] = "\x1b[1;33m";
constexpr char kCyan[] = "\x1b[1;36m";
constexpr char kGreen[] = "\x1b[1;32m";
constexpr char kRed[] = "\x1b[1;31m";
constexpr char kDarkGrey[] = "\x1b[1;30m";
constexpr char kNormal[] = "\x1b[0;37m";

// Both scales rest on this count: the last row, 18, gives 57 - 54 = 3 and 20 - 18 = 2. One row
// more would bring the incoming scale to 0.
constexpr int kRows = 19;

// Row values from the top: incoming 57, 54 ... 3; outgoing 20, 19 ... 2.
int RowValue(TrafficDirection direction, int row) {
  return direction == TrafficDirection::kIncoming ? 57 - 3 * row : 20 - row;
}

bool Filled(const HourlyUsage& usage, int hour, int rowValue) {
  // 36 seconds are one percent of an hour. With 1800 seconds the result is 50, which fills the
  // incoming rows from 48 down and leaves 51 open. The division keeps fractions, so 109 seconds
  // still fill row 3.
  return usage.secondsPerDay[hour] / 36.0 > rowValue;
}

const char* Title(TrafficDirection direction) {
  return direction == TrafficDirection::kIncoming ? "incoming" : "outgoing";
}

// month/day/full year; nothing for a history without records.
std::string DateText(const std::optional<DateTimeFields>& date) {
  if (!date) return "";
  return std::to_string(date->month) + "/" + std::to_string(date->day) + "/" +
         std::to_string(date->year);
}

}  // namespace

std::vector<std::string> PlainChartLines(const HourlyUsage& usage,
                                         TrafficDirection direction) {
  std::vector<std::string> lines;
  lines.push_back(std::string(" %  Average ") + Title(direction) +
                  " mailusage     begin : " + DateText(usage.firstDay) +
                  " end : " + DateText(usage.lastDay) + " ");
  for (int row = 0; row < kRows; ++row) {
    const int value = RowValue(direction, row);
    std::string line = PadLeft(std::to_string(value), 2) + "!";
    for (int hour = 0; hour < 24; ++hour)
      line += Filled(usage, hour, value) ? " ##" : "---";
    lines.push_back(line + "!");
  }
  // 24 cells of three characters make 72, which brings the corner under the right border.
  lines.push_back("  +" + std::string(72, '-') + "+");
  lines.push_back(kHourLine);
  return lines;
}

std::vector<std::string> AnsiChartLines(const HourlyUsage& usage,
                                        TrafficDirection direction) {
  std::vector<std::string> lines;
  lines.push_back(std::string(kMagenta) + " %  Average " + Title(direction) +
                  " mailusage       " + kWhite + "begin :" + kYellow + " " +
                  DateText(usage.firstDay) + kWhite + "  end :" + kYellow + " " +
                  DateText(usage.lastDay) + " ");
  for (int row = 0; row < kRows; ++row) {
    const int value = RowValue(direction, row);
    std::string line = kCyan + PadLeft(std::to_string(value), 2) + kGreen + kVertical;
    for (int hour = 0; hour < 24; ++hour) {
      if (Filled(usage, hour, value))
        line += std::string(kRed) + " " + kFullBlock + kFullBlock;
      else
        line += std::string(kDarkGrey) + std::string(3, kHorizontal);
    }
    lines.push_back(line + kGreen + kVertical);
  }
  lines.push_back(std::string(kGreen) + "  " + kLowerLeft +
                  std::string(72, kHorizontal) + kLowerRight);
  // A colour holds until the next sequence, so without this one the labels and whatever is shown
  // after the chart would stay green.
  lines.push_back(std::string(kNormal) + kHourLine);
  return lines;
}

}  // namespace vamo
