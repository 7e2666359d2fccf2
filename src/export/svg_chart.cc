/*
 * Builds each chart as a string of SVG, from the opening tag with title and description to the
 * closing one. Column charts take their scale from GridFor, so bars and grid lines share one top
 * value; bar charts scale to their longest row. Titles, labels and value texts pass through
 * Escaped, but ids and CSS classes are inserted as they are and must be plain names.
 */
#include "export/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/html_text.h"

namespace vamo {
namespace {

// The drawing's own units; the page scales it to the width there is.
constexpr double kWidth = 480, kHeight = 200;
constexpr double kLeft = 44, kRight = 6, kTop = 8, kBottom = 22;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;
// SVG's y grows downwards: the baseline lies at 8 + 170 = 178, and a higher value gets a smaller
// y.
constexpr double kBase = kTop + kPlotHeight;

// A coordinate with at most one decimal: enough for any screen, and a
// year of daily columns stays a few kilobytes.
std::string N(double value) {
  char text[32];
  // Rounded before the test for a whole number, so that 43.97 becomes "44" and not "44.0".
  const double rounded = std::round(value * 10) / 10;
  if (rounded == std::floor(rounded))
    std::snprintf(text, sizeof text, "%.0f", rounded);
  else
    std::snprintf(text, sizeof text, "%.1f", rounded);
  return text;
}

// Leaves the svg element open; the caller appends the drawing and the closing tag.
std::string Opening(const std::string& id, const std::string& title, const std::string& summary,
                    double height) {
  return "<svg class=\"chart\" viewBox=\"0 0 " + N(kWidth) + " " + N(height) +
         "\" role=\"img\" aria-labelledby=\"" + id + "-t " + id + "-d\"><title id=\"" + id +
         "-t\">" + Escaped(title) + "</title><desc id=\"" + id + "-d\">" + Escaped(summary) +
         "</desc>";
}

}  // namespace

Grid GridFor(double max, double minStep) {
  Grid grid;
  // Written as a negation so that NaN is caught too; the default grid of 0 to 4 then keeps the
  // callers from dividing by zero.
  if (!(max > 0) || !std::isfinite(max)) return grid;
  // With max 37 and minStep 1, rough is 9.25 and power 1; the factors 1, 2 and 5 are too small, so
  // step is 10 and top 40.
  const double rough = std::max(max / 4, minStep);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    grid.step = factor * power;
    if (grid.step >= rough * (1 - 1e-9)) break;
  }
  // The small subtraction keeps a max that already lies on a grid line, such as 40 with step 10,
  // from being lifted to 50 by a rounding error.
  grid.top = std::ceil(max / grid.step - 1e-9) * grid.step;
  return grid;
}

std::string ColumnChartSvg(const ColumnChart& chart) {
  double max = 0;
  for (const ChartSeries& series : chart.series)
    for (double value : series.values) max = std::max(max, value);
  const Grid grid = GridFor(max, chart.minStep);
  std::string svg = Opening(chart.id, chart.title, chart.summary, kHeight);

  std::string lines, labels;
  // The half step lets the top line be drawn even when the repeated addition ends slightly above
  // grid.top.
  for (double value = 0; value <= grid.top + grid.step / 2; value += grid.step) {
    const double y = kBase - value / grid.top * kPlotHeight;
    lines += "M" + N(kLeft) + " " + N(y) + "H" + N(kWidth - kRight);
    labels += "<text x=\"" + N(kLeft - 4) + "\" y=\"" + N(y + 4) + "\">" +
              Escaped(chart.axisText(value)) + "</text>";
  }
  svg += "<path class=\"grid\" d=\"" + lines + "\"/><g class=\"ya\">" + labels + "</g>";

  const std::size_t columns = chart.labels.size();
  if (columns > 0 && !chart.series.empty()) {
    const double columnWidth = kPlotWidth / static_cast<double>(columns);
    // Up to 60 columns, the bars share 80% of a column with 10% free on either side: 12 columns of
    // two series give bars 14.3 wide. Beyond that the gaps would be too thin to see, so the bars
    // fill the column.
    const double barWidth = columnWidth * (columns > 60 ? 1.0 : 0.8) /
                            static_cast<double>(chart.series.size());
    const double gap = columnWidth * (columns > 60 ? 0.0 : 0.1);
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
      const ChartSeries& series = chart.series[s];
      std::string path;
      // A series shorter than the labels leaves its last columns empty; surplus values are not
      // drawn, though they still count towards max.
      for (std::size_t c = 0; c < columns && c < series.values.size(); ++c) {
        const double height = series.values[c] / grid.top * kPlotHeight;
        if (!(height > 0)) continue;
        const double x = kLeft + columnWidth * static_cast<double>(c) + gap +
                         barWidth * static_cast<double>(s);
        path += "M" + N(x) + " " + N(kBase) + "V" + N(kBase - height) + "h" + N(barWidth) +
                "V" + N(kBase) + "z";
      }
      if (!path.empty()) svg += "<path class=\"" + series.cssClass + "\" d=\"" + path + "\"/>";
    }
    std::string xLabels;
    for (std::size_t c = 0; c < columns; ++c) {
      if (chart.labels[c].empty()) continue;
      xLabels += "<text x=\"" + N(kLeft + columnWidth * (static_cast<double>(c) + 0.5)) +
                 "\" y=\"" + N(kHeight - 6) + "\">" + Escaped(chart.labels[c]) + "</text>";
    }
    svg += "<g class=\"xa\">" + xLabels + "</g>";
  }
  // Drawn last so that the axis lies over the feet of the bars.
  svg += "<path class=\"axis\" d=\"M" + N(kLeft) + " " + N(kTop) + "V" + N(kBase) + "H" +
         N(kWidth - kRight) + "\"/></svg>";
  return svg;
}

std::string BarChartSvg(const std::string& id, const std::string& title,
                        const std::string& summary, const std::vector<BarRow>& rows,
                        const std::string& cssClass) {
  // The longest bar is 480 - 110 = 370 units, which leaves room for its value text. Label and bar
  // take 27 of a row's 34 units; the rest separates the rows.
  constexpr double kRow = 34, kLabel = 13, kBar = 14, kValueRoom = 110;
  const double height = kTop + kRow * static_cast<double>(rows.size());
  double max = 0;
  for (const BarRow& row : rows) max = std::max(max, row.value);
  std::string svg = Opening(id, title, summary, height);
  std::string bars, texts;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double top = kTop + kRow * static_cast<double>(r);
    // When no value is above zero there is nothing to scale by: the rows keep their texts and get
    // no bar.
    const double length = max > 0 ? rows[r].value / max * (kWidth - kValueRoom) : 0;
    texts += "<text x=\"0\" y=\"" + N(top + kLabel - 2) + "\">" + Escaped(rows[r].label) +
             "</text><text x=\"" + N(length + 4) + "\" y=\"" + N(top + kLabel + kBar - 2) +
             "\">" + Escaped(rows[r].valueText) + "</text>";
    if (length > 0)
      bars += "M0 " + N(top + kLabel) + "h" + N(length) + "v" + N(kBar) + "H0z";
  }
  if (!bars.empty()) svg += "<path class=\"" + cssClass + "\" d=\"" + bars + "\"/>";
  svg += "<g class=\"bl\">" + texts + "</g></svg>";
  return svg;
}

}  // namespace vamo
