#pragma once
// The command line of vamohtml.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/packed_date_time.h"
#include "platform/clock.h"

namespace vamo {

inline constexpr std::string_view kHtmlUsage =
    "usage: vamohtml [--days N | --from DATE] [--to DATE] [--title TEXT] "
    "[--currency TEXT] [-o FILE]";
inline constexpr char kDefaultPageName[] = "vamo.html";

struct HtmlOptions {
  std::string outputPath = kDefaultPageName;  // "-": standard output
  std::optional<int> days;                    // --days N
  std::optional<DateTimeFields> from, to;     // --from, --to (dates only)
  std::string title;                          // empty: the page's own title
  std::string currency;                       // written behind every amount of money
  bool help = false;                          // -h or --help: the usage, nothing else
};

struct HtmlOptionsResult {
  HtmlOptions options;
  std::string error;  // not empty: what is wrong with the command line
};

// -h or --help anywhere asks for the usage alone. Dates are YYYY-MM-DD.
// --days N is the N days that end on --to (or today); it cannot be given
// with --from.
HtmlOptionsResult ParseHtmlOptions(const std::vector<std::string>& arguments);

// The days a page covers, both ends counted, as day keys (00:00:00 of the
// day); a call counts when the day of its end lies within.
struct PagePeriod {
  PackedDateTime firstDay = 0;
  PackedDateTime lastDay = 0xFFFF0000;  // the last day a packed date can hold
  bool whole = true;                    // no --days, --from or --to: all of it

  bool Holds(PackedDateTime stamp) const {
    return stamp >= firstDay && (stamp & 0xFFFF0000u) <= lastDay;
  }
};

// Dates as days of the calendar, for stepping from day to day. A day key
// beyond the years a packed date holds is the first or the last day it
// can hold.
std::chrono::sys_days SysDaysOf(const DateTimeFields& date);
std::chrono::sys_days SysDaysOf(PackedDateTime stamp);
PackedDateTime DayKeyOf(std::chrono::sys_days days);

// The period the options name, today being the clock's date.
PagePeriod PeriodOf(const HtmlOptions& options, const LocalDateTime& today);

}  // namespace vamo
