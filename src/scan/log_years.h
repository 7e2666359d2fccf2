#pragma once
// The year of a status log line. The stamp has day and month only. A line
// within the year before today belongs to today's year, or to the year
// before when its date lies after today's. A log of several years needs
// more: it is in time order and runs up to about now, so a line belongs to
// the year of the log's last line less the year turns between the two.

namespace vamo {

// The year of a line dated month/day by today's date alone.
inline int YearBeforeToday(int month, int day, int todayYear, int todayMonth, int todayDay) {
  const bool afterToday = month > todayMonth || (month == todayMonth && day > todayDay);
  return afterToday ? todayYear - 1 : todayYear;
}

// From one dated line to the next: +1 when the date passed New Year (Dec to
// Jan), -1 when it went back over it (a clock set wrong and then right),
// 0 otherwise. Each step is taken the shorter way round the year, so a
// wrong date amid the lines and the right one after it cancel out; a pause
// of more than half a year reads as a step back.
inline int YearTurn(int month, int day, int nextMonth, int nextDay) {
  // Days on a circle of twelve 31-day months.
  constexpr int kYear = 12 * 31;
  const int step = ((nextMonth - 1) * 31 + nextDay) - ((month - 1) * 31 + day);
  if (step < -kYear / 2) return 1;
  if (step > kYear / 2) return -1;
  return 0;
}

// What the log from where a scan begins to its end tells about years.
struct LogYears {
  bool counted = false;  // false: every line is dated by today's date alone
  int lastYear = 0;      // of the last dated line, by today's date
  int turns = 0;         // from the first dated line of the scan to the last

  // The year of a line dated month/day, turnsBefore year turns after the
  // first dated line: the year its turns give, and never later than today's
  // date alone gives, so a log of a year or less is dated as by today's date.
  int YearOf(int month, int day, int turnsBefore, int todayYear, int todayMonth,
             int todayDay) const {
    const int byToday = YearBeforeToday(month, day, todayYear, todayMonth, todayDay);
    if (!counted) return byToday;
    const int byTurns = lastYear - (turns - turnsBefore);
    return byTurns < byToday ? byTurns : byToday;
  }
};

}  // namespace vamo
