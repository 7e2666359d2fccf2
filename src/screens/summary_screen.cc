#include "screens/summary_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "base/wrapping_sum.h"
#include "frame/text_format.h"
#include "history/calendar.h"
#include "history/call_record_stream.h"
#include "history/history_files.h"
#include "textui/help_window.h"

namespace vamo {
namespace {

constexpr int kTotalWidth = 14;
constexpr int kAverageWidth = 16;
constexpr int kWindowWidth = 70;
constexpr int kFiguresColumn = 20;
// Wide enough for any figure before its leading blanks are taken off.
constexpr std::size_t kWidestFigure = 32;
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

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The total, per call and per day, each ending under its heading. A figure
// wider than its field is shown whole, as in the reports: it pushes the
// ones after it to the right, one blank apart.
std::string FigureFields(const std::string (&figures)[3]) {
  static constexpr std::size_t kEnds[] = {kTotalWidth, kTotalWidth + kAverageWidth,
                                          kTotalWidth + 2 * kAverageWidth};
  std::string row;
  for (int i = 0; i < 3; ++i) {
    const std::string figure = WithoutLeadingBlanks(figures[i]);
    std::size_t start = kEnds[i] > figure.size() ? kEnds[i] - figure.size() : 0;
    if (i > 0) start = std::max(start, row.size() + 1);
    row.resize(start, ' ');
    row += figure;
  }
  return row;
}

template <typename Form>
std::string FigureRow(std::int32_t total, const Divisors& by, Form form) {
  const std::string figures[] = {form(total), form(Divided(total, by.calls)),
                                 form(Divided(total, by.days))};
  return FigureFields(figures);
}

std::string AmountRow(double total, const Divisors& by) {
  const std::string figures[] = {
      FormatAmount(total, kWidestFigure),
      FormatAmount(total / static_cast<double>(by.calls), kWidestFigure),
      FormatAmount(total / static_cast<double>(by.days), kWidestFigure)};
  return FigureFields(figures);
}

}  // namespace

void ShowSummary(Screen& screen, ViewerState& state) {
  const std::int32_t entries = state.lastRecord + 1 > 0 ? state.lastRecord + 1 : 0;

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

  Window window;
  const auto draw = [&] {
    // On 80x25 where the PC had it; on a bigger screen in the middle.
    const CellScreen& cells = screen.cells();
    screen.OpenWindow(window, 4 + (cells.columns() - kScreenColumns) / 2,
                      4 + (cells.rows() - kScreenRows) / 2, kWindowWidth, 15, kBlack, kLightGrey);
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

    screen.SetForeground(kRed);
    for (int i = 0; i < 7; ++i) {
      screen.GoTo(kFiguresColumn, kFirstFigureRow + i);
      // Past the frame nothing could be read anyway; no row runs into the next.
      screen.WriteText(rows[i].substr(0, kWindowWidth - kFiguresColumn + 1));
    }
    screen.SetForeground(kBlack);
  };
  ScreenLayer layer(screen, draw);
  draw();
  ReadClosingKey(screen, "Keys of the summary");
  screen.CloseWindow(window);
}

}  // namespace vamo
