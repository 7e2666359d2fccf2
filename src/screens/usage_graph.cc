#include "screens/usage_graph.h"

#include <algorithm>
#include <string>

#include "history/hourly_usage.h"
#include "textui/help_window.h"

namespace vamo {
namespace {

constexpr std::uint8_t kVerticalLine = 0xB3;
constexpr std::uint8_t kHorizontalLine = 0xC4;
constexpr std::uint8_t kMediumShade = 0xB1;
constexpr std::uint8_t kBottomLeft = 0xC0;
constexpr std::uint8_t kBottomRight = 0xD9;
constexpr int kLowestRowValue = 2;

constexpr char kHourLabels[] =
    "     00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23";

struct Scale {
  std::uint32_t divisor;  // seconds per day that make one step of height
  int rowStep;
};

// Calls out are fewer and shorter than calls in, so they get a finer scale.
constexpr Scale kOutboundScale{20, 1};
constexpr Scale kInboundScale{38, 2};

std::string Repeated(std::uint8_t character, std::size_t count) {
  return std::string(count, static_cast<char>(character));
}

void WriteGraphRow(Screen& screen, const HourlyUsage& usage, const Scale& scale, int value) {
  screen.SetForeground(kBlack);
  screen.WriteText(" ");
  screen.WriteNumber(value, 2);
  screen.WriteText(Repeated(kVerticalLine, 1));
  for (std::uint32_t perDay : usage.secondsPerDay) {
    // Equal is not filled: the bar must rise above the row's value.
    const bool filled = perDay / scale.divisor > static_cast<std::uint32_t>(value);
    if (filled) {
      screen.SetForeground(kBlue);
      screen.WriteText(" " + Repeated(kMediumShade, 2));
    } else {
      screen.SetForeground(kBlack);
      screen.WriteText(Repeated(kHorizontalLine, 3));
    }
  }
  screen.SetForeground(kBlack);
  screen.WriteText(Repeated(kVerticalLine, 1));
}

}  // namespace

void ShowUsageGraph(Screen& screen, ViewerState& state) {
  // A file that cannot be read whole is charted as having no calls rather
  // than from a part of it.
  HourlyUsage usage;
  if (state.file) {
    if (std::optional<HourlyUsage> computed = ComputeHourlyUsage(*state.file))
      usage = *computed;
  }
  // The shared computation divides by 1 when the records run backwards in
  // time; the heading names the divisor it used. Without records it reads 0.
  const std::int64_t shownDays =
      !usage.firstDay ? 0 : usage.dayCount > 0 ? usage.dayCount : 1;
  const Scale scale = state.ShowsOutbound() ? kOutboundScale : kInboundScale;

  Window window;
  const auto draw = [&] {
    // On 80x25 the whole screen as on the PC; on a bigger one in the
    // middle; on 24 rows the "%" goes up beside the heading.
    const CellScreen& cells = screen.cells();
    const bool compact = cells.rows() < kScreenRows;
    screen.OpenWindow(window, 1 + (cells.columns() - kScreenColumns) / 2,
                      1 + std::max((cells.rows() - kScreenRows) / 2, 0), 79, compact ? 23 : 24,
                      kBlack, kLightGrey);
    screen.SetFrame(window, kSingleFrame, kLightCyan, kLightGrey, false);

    screen.GoTo(15, 1);
    screen.SetForeground(kRed);
    screen.WriteText("Average systemusage by mailtraffic for the last " +
                     std::to_string(shownDays) + " days");
    screen.GoTo(1, compact ? 1 : 2);
    screen.SetForeground(kBlack);
    screen.WriteText("  %");
    int row = compact ? 2 : 3;
    for (int value = static_cast<int>(scale.divisor); value >= kLowestRowValue;
         value -= scale.rowStep) {
      screen.GoTo(1, row++);
      WriteGraphRow(screen, usage, scale, value);
    }
    screen.GoTo(1, row++);
    screen.SetForeground(kBlack);
    screen.WriteText("   " + Repeated(kBottomLeft, 1) + Repeated(kHorizontalLine, 72) +
                     Repeated(kBottomRight, 1));
    screen.GoTo(1, row);
    screen.SetForeground(kYellow);
    screen.WriteText(kHourLabels);
    screen.SetForeground(kBlack);
  };
  ScreenLayer layer(screen, draw);
  draw();
  ReadClosingKey(screen, "Keys of the usage graph");
  screen.CloseWindow(window);
}

}  // namespace vamo
