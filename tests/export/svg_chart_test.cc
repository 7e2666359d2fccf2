#include "export/svg_chart.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(SvgChartTest, GridStepsAreRoundAndReachTheHighestValue) {
  struct Case {
    double max, minStep, step, top;
  };
  // Steps are 1, 2 or 5 times a power of ten, and the top is the first multiple that reaches the
  // maximum: 101 with step 50 gives 150.
  const Case cases[] = {
      {0, 0, 1, 4},          // nothing to show: an empty grid
      {1, 1, 1, 1},          // one call: no grid line between 0 and 1 calls
      {3, 1, 1, 3},          {7, 0, 2, 8},
      {42, 0, 20, 60},       {100, 0, 50, 100},
      {101, 0, 50, 150},     {0.3, 0, 0.1, 0.3},
      {123456, 0, 50000, 150000},
  };
  for (const Case& c : cases) {
    const Grid grid = GridFor(c.max, c.minStep);
    EXPECT_DOUBLE_EQ(grid.step, c.step) << c.max;
    // Three steps of 0.1 are not exactly 0.3 in binary, hence the tolerance.
    EXPECT_NEAR(grid.top, c.top, 1e-9) << c.max;
  }
}

TEST(SvgChartTest, TextIsEscapedAndEveryChartIsTitled) {
  ColumnChart chart{"c", "Calls <per> day", "A & B", {"1.1.", ""}, {{"o", {1, 2}}},
                    [](double value) { return std::to_string(static_cast<int>(value)); }, 1, "", 0};
  const std::string svg = ColumnChartSvg(chart);
  EXPECT_EQ(svg.rfind("<svg class=\"chart\" width=\"100%\" height=\"220\" role=\"img\" "
                      "aria-labelledby=\"c-t c-d\"><title id=\"c-t\">Calls &lt;per&gt; day</title>"
                      "<desc id=\"c-d\">A &amp; B</desc>", 0),
            0u)
      << svg;
  const std::string bars = BarChartSvg("b", "Top", "x", {{"2:240/5.0 <A>", 3, "3"}}, "b");
  EXPECT_NE(bars.find("2:240/5.0 &lt;A&gt;"), std::string::npos) << bars;
}

TEST(SvgChartTest, LabelsAreThinnedToThoseThatFitAPhoneAndMoreOnAWideChart) {
  std::vector<std::string> hours, months;
  for (int hour = 0; hour < 24; ++hour) hours.push_back((hour < 10 ? "0" : "") + std::to_string(hour));
  // 36 months from March; the year on each January, the 10th label.
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 2; m < 38; ++m) months.push_back(m % 12 == 0 ? "Jan " + std::to_string(2025 + m / 12) : names[m % 12]);
  struct Case {
    const char* name;
    std::vector<std::string> labels;
    std::size_t firstMajor;
    std::vector<std::size_t> always, wide;
  };
  const Case cases[] = {
      // Every other hour on a phone, each hour on a wide chart; 00 and 23
      // would cross the phone's edges.
      {"hours", hours, 0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22},
       {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23}},
      // Half-years from the first January, quarters when wide; the last
      // January would cross the right edge even then.
      {"months", months, 10, {4, 10, 16, 22, 28}, {1, 7, 13, 19, 25, 31}},
      {"unlabelled", {"", "", ""}, 0, {}, {}},
      {"one", {"", "2026", ""}, 0, {1}, {}},
      {"wider than any chart", {std::string(90, 'x')}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    const ShownLabels shown = ThinLabels(c.labels, c.firstMajor, kNarrowChart, kWideChart);
    EXPECT_EQ(shown.always, c.always) << c.name;
    EXPECT_EQ(shown.wide, c.wide) << c.name;
  }
}

}  // namespace
}  // namespace vamo
