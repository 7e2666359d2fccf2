/*
 * Checks the grid that GridFor chooses for a highest value, and the SVG text of the column and bar
 * charts, where titles, descriptions and labels must be escaped.
 */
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
                    [](double value) { return std::to_string(static_cast<int>(value)); }, 1};
  const std::string svg = ColumnChartSvg(chart);
  // Searching at position 0 pins the very start of the chart, including the ids that
  // aria-labelledby refers to.
  EXPECT_EQ(svg.rfind("<svg class=\"chart\" viewBox=\"0 0 480 200\" role=\"img\" "
                      "aria-labelledby=\"c-t c-d\"><title id=\"c-t\">Calls &lt;per&gt; day</title>"
                      "<desc id=\"c-d\">A &amp; B</desc>", 0),
            0u)
      << svg;
  const std::string bars = BarChartSvg("b", "Top", "x", {{"2:240/5.0 <A>", 3, "3"}}, "b");
  EXPECT_NE(bars.find("2:240/5.0 &lt;A&gt;"), std::string::npos) << bars;
}

}  // namespace
}  // namespace vamo
