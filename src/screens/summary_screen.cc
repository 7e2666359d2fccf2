#include "screens/summary_screen.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/wrapping_sum.h"
#include "frame/text_format.h"
#include "history/calendar.h"
#include "history/call_record_stream.h"
#include "history/history_files.h"

namespace vamo {
namespace {

constexpr int kTotalWidth = 14;
constexpr int kAverageWidth = 16;
constexpr int kFiguresColumn = 20;
constexpr int kValueColumn = 24;
constexpr int kDaysColumn = 54;

constexpr const char* kLabels[] = {
    "received bytes : ", "sent bytes     : ", "total bytes    : ", "files received : ",
    "files sent     : ", "online time    : ", "costs          : ",
};
constexpr int kFirstFigureRow = 8;

// Sums as the screen keeps them: bytes in doubles, the rest in 32 bits
// (wrapping, not undefined, past the range no real history reaches).
struct SummarySums {
  double received = 0, sent = 0;
  std::int32_t filesReceived = 0, filesSent = 0, seconds = 0, costs = 0;

  void Add(const CallRecord& record) {
    received += record.bytesReceived;
    sent += record.bytesSent;
    filesReceived = WrappingSum(filesReceived, std::int32_t{record.filesReceived});
    filesSent = WrappingSum(filesSent, std::int32_t{record.filesSent});
    seconds = WrappingSum(seconds, std::int32_t{record.seconds});
    costs = WrappingSum(costs, std::int32_t{record.cost});
  }
};

std::string DateAndTime(const CallRecord& record) {
  const DateTimeFields end = UnpackDateTime(record.endTime);
  return FormatDate(static_cast<std::uint16_t>(end.day), static_cast<std::uint16_t>(end.month),
                    end.year) +
         " " +
         FormatTime(static_cast<std::uint16_t>(end.hour), static_cast<std::uint16_t>(end.minute));
}

double JulianDayOf(const CallRecord& record) {
  const DateTimeFields end = UnpackDateTime(record.endTime);
  return JulianDay(end.day, end.month, end.year);
}

// Integer division truncating toward zero, done wide so that the smallest
// 32-bit value divided by -1 cannot trap.
std::int32_t Divided(std::int32_t value, std::int64_t by) {
  return static_cast<std::int32_t>(std::int64_t{value} / by);
}

struct Divisors {
  std::int64_t calls, days;
};

template <typename Form>
std::string FigureRow(std::int32_t total, const Divisors& by, Form form) {
  return PadLeft(form(total), kTotalWidth) + PadLeft(form(Divided(total, by.calls)), kAverageWidth) +
         PadLeft(form(Divided(total, by.days)), kAverageWidth);
}

std::string AmountRow(double total, const Divisors& by) {
  return FormatAmount(total, kTotalWidth) +
         FormatAmount(total / static_cast<double>(by.calls), kAverageWidth) +
         FormatAmount(total / static_cast<double>(by.days), kAverageWidth);
}

}  // namespace

void ShowSummary(Screen& screen, ViewerState& state) {
  const std::int32_t entries = state.lastRecord + 1 > 0 ? state.lastRecord + 1 : 0;

  Window window;
  screen.OpenWindow(window, 4, 4, 70, 15, kBlack, kLightGrey);
  screen.SetFrame(window, kDoubleFrame, kLightCyan, kLightGrey, true);
  screen.SetTitle(window, " Summary ", kBlue, kLightGrey);
  screen.SetForeground(kBlack);
  screen.GoTo(2, 1);
  screen.WriteText("Total entrys   :                Total days     : ");
  screen.GoTo(2, 3);
  screen.WriteText("Report starts  : ");
  screen.GoTo(2, 4);
  screen.WriteText("Report ends    : ");
  screen.GoTo(kFiguresColumn, 6);
  screen.WriteText("         total        per call         per day ");
  for (int i = 0; i < 7; ++i) {
    screen.GoTo(2, kFirstFigureRow + i);
    screen.WriteText(kLabels[i]);
  }

  // The first and the last record in the file, whatever their times: a file
  // out of time order shows so.
  std::optional<CallRecord> first, last;
  if (entries > 0 && state.file) {
    first = ReadCallRecord(*state.file, 0);
    last = ReadCallRecord(*state.file, static_cast<std::uint64_t>(entries) - 1);
  }
  std::int64_t days = 0;
  if (first && last) {
    days = static_cast<std::int64_t>(std::round(JulianDayOf(*last) - JulianDayOf(*first))) + 1;
    // Records running backwards in time span no days; the figures per day
    // are then those of one day.
    if (days < 1) days = 1;
  }

  screen.SetForeground(kYellow);
  screen.GoTo(kValueColumn, 1);
  screen.WriteNumber(entries, 5);
  if (first) {
    screen.GoTo(kValueColumn, 3);
    screen.WriteText(DateAndTime(*first));
  }
  screen.GoTo(kDaysColumn, 1);
  screen.WriteNumber(days);
  if (last) {
    screen.GoTo(kValueColumn, 4);
    screen.WriteText(DateAndTime(*last));
  }

  SummarySums sums;
  if (entries > 0 && state.file) {
    CallRecordStream stream(*state.file);
    CallRecord record;
    while (stream.Next(record)) sums.Add(record);
    // Figures from a part of the file would pass for the whole history.
    if (stream.failed()) sums = SummarySums{};
  }
  // Without records every sum is 0, and 0 per call and per day.
  const Divisors by{entries > 0 ? entries : 1, days > 0 ? days : 1};

  screen.SetForeground(kRed);
  const std::string rows[] = {
      AmountRow(sums.received, by),
      AmountRow(sums.sent, by),
      AmountRow(sums.received + sums.sent, by),
      FigureRow(sums.filesReceived, by, FormatCount),
      FigureRow(sums.filesSent, by, FormatCount),
      FigureRow(sums.seconds, by, FormatDuration),
      FigureRow(sums.costs, by,
                [](std::int32_t value) { return FormatHundredths(static_cast<std::uint32_t>(value)); }),
  };
  for (int i = 0; i < 7; ++i) {
    screen.GoTo(kFiguresColumn, kFirstFigureRow + i);
    screen.WriteText(rows[i]);
  }

  screen.SetForeground(kBlack);
  screen.ReadKeyCode();
  screen.CloseWindow(window);
}

}  // namespace vamo
