#pragma once
// Charts as inline SVG: no script and no font file, colours from the page's
// style sheet (class "o" outgoing, "i" incoming, "b" both), so that they
// follow the page into dark mode and onto paper. Each chart carries a
// <title> and a <desc> for screen readers; the figures themselves stand in
// a table beside it.

#include <functional>
#include <string>
#include <vector>

namespace vamo {

struct ChartSeries {
  std::string cssClass;       // "o", "i" or "b"
  std::vector<double> values;  // one per column
};

struct ColumnChart {
  std::string id;       // unique on the page; names the title and desc
  std::string title;
  std::string summary;  // the desc: the chart in a sentence or two
  // One per column; an empty label leaves its column unlabelled.
  std::vector<std::string> labels;
  // Drawn side by side in each column.
  std::vector<ChartSeries> series;
  // The text of a value on the vertical axis.
  std::function<std::string(double)> axisText;
  // The smallest step between grid lines: 1 for counts.
  double minStep = 0;
};

// Columns over a grid of round values from 0 up.
std::string ColumnChartSvg(const ColumnChart& chart);

struct BarRow {
  std::string label;      // above the bar
  double value = 0;
  std::string valueText;  // behind the bar
};

// Horizontal bars, one row each, the longest across the chart.
std::string BarChartSvg(const std::string& id, const std::string& title,
                        const std::string& summary, const std::vector<BarRow>& rows,
                        const std::string& cssClass);

// A round step (1, 2 or 5 times a power of ten, at least minStep) for about
// four grid lines up to max, and the top of the grid.
struct Grid {
  double step = 1, top = 4;
};
Grid GridFor(double max, double minStep = 0);

}  // namespace vamo
