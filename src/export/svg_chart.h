#pragma once
// Charts as inline SVG: no script and no font file, colours from the page's
// style sheet (class "o" outgoing, "i" incoming, "b" both), so that they
// follow the page into dark mode and onto paper. Each chart carries a
// <title> and a <desc> for screen readers; the figures themselves stand in
// a table beside it.
//
// A chart is as wide as its box and of a fixed height in CSS pixels; only
// the columns and bars stretch, so its text keeps the page's size on a
// phone and on a wide screen. The columns begin right of the values of the
// vertical axis, so that none runs under one. Column labels are thinned to
// those that do not run into each other on the narrowest chart, a phone's;
// a chart as wide as a tablet's page shows more of them (class "w").

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vamo {

struct ChartSeries {
  std::string cssClass;        // "o", "i" or "b"
  std::vector<double> values;  // one per column
};

struct ColumnChart {
  std::string id;       // unique on the page; names the title and desc
  std::string title;
  std::string summary;  // the desc: the chart in a sentence or two
  // One per column; an empty label leaves its column unlabelled; of the
  // others, the chart shows every k-th from firstMajorLabel on.
  std::vector<std::string> labels;
  // Drawn side by side in each column.
  std::vector<ChartSeries> series;
  // The text of a value on the vertical axis.
  std::function<std::string(double)> axisText;
  // The smallest step between grid lines: 1 for counts.
  double minStep = 0;
  // Behind the highest value of the vertical axis: "calls", "min", "MB".
  std::string unit;
  std::size_t firstMajorLabel = 0;
};

// Columns over a grid of round values from 0 up.
std::string ColumnChartSvg(const ColumnChart& chart);

struct BarRow {
  std::string label;      // above the bar
  double value = 0;
  std::string valueText;  // behind the bar
};

// Horizontal bars, one row each, the longest across most of the chart.
std::string BarChartSvg(const std::string& id, const std::string& title,
                        const std::string& summary, const std::vector<BarRow>& rows,
                        const std::string& cssClass);

// A round step (1, 2 or 5 times a power of ten, at least minStep) for about
// four grid lines up to max, and the top of the grid.
struct Grid {
  double step = 1, top = 4;
};
Grid GridFor(double max, double minStep = 0);

// The widths, in CSS pixels, a chart's labels are thinned for: the
// narrowest chart (a phone of 320 pixels), and the width from which the
// labels of class "w" are shown too.
inline constexpr double kNarrowChart = 300, kWideChart = 600;

// Which of the labels (indexes into them) show on a chart at least
// narrowWidth wide, and which more ones at least wideWidth wide, so that
// no two overlap and none runs over an edge; empty labels are never shown.
struct ShownLabels {
  std::vector<std::size_t> always, wide;
};
ShownLabels ThinLabels(const std::vector<std::string>& labels, std::size_t firstMajor,
                       double narrowWidth, double wideWidth);

}  // namespace vamo
