#include "export/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/html_text.h"

namespace vamo {
namespace {

// Heights in CSS pixels. A column chart: room for the highest value and
// its unit above the plot, the column labels below it.
constexpr double kPlotTop = 24, kPlotHeight = 170, kChartHeight = 220;
constexpr double kBase = kPlotTop + kPlotHeight;
// The page sets chart text in 12 pixels; a character is taken as wide as
// the widest digits and capitals of the usual sans-serif fonts there,
// and labels keep a gap between them.
constexpr double kCharWidth = 7.5, kLabelGap = 8;
// A bar chart's row: its label, then the bar with its value behind it; the
// longest bar leaves the rest of the width to that value.
constexpr double kRow = 40, kBarTop = 19, kBar = 14, kLongestBar = 60;
// A label longer than a phone's chart is cut; the table beside the chart
// has it whole.
constexpr std::size_t kLongestBarLabel = 38;
// Columns in the plot's own units: ten per column, so that one decimal
// places a bar exactly enough.
constexpr double kColumn = 10;
// The share of a column chart's width its values may keep free of columns.
constexpr double kMostGutter = 0.25;

// A coordinate with at most one decimal: enough for any screen, and a
// chart of many columns stays a few kilobytes.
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

// A share of the chart's width, "12.345%".
std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", fraction * 100);
  std::string result = text;
  result.erase(result.find_last_not_of('0') + 1);
  if (result.back() == '.') result.pop_back();
  return result + "%";
}

std::string Opening(const std::string& id, const std::string& title, const std::string& summary,
                    double height) {
  return "<svg class=\"chart\" width=\"100%\" height=\"" + N(height) +
         "\" role=\"img\" aria-labelledby=\"" + id + "-t " + id + "-d\"><title id=\"" + id +
         "-t\">" + Escaped(title) + "</title><desc id=\"" + id + "-d\">" + Escaped(summary) +
         "</desc>";
}

// The number of characters of a UTF-8 text.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The text cut to at most most characters, "…" at its end when cut.
std::string Cut(const std::string& text, std::size_t most) {
  if (Characters(text) <= most) return text;
  std::size_t kept = 0, at = 0;
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && kept++ == most - 1) break;
  }
  return text.substr(0, at) + "\xE2\x80\xA6";
}

double LabelWidth(const std::string& label) {
  return static_cast<double>(Characters(label)) * kCharWidth;
}

// The labels at these indexes on a chart of width pixels and count
// columns: the x of each one's middle.
double Middle(std::size_t index, std::size_t count, double width) {
  return (static_cast<double>(index) + 0.5) / static_cast<double>(count) * width;
}

bool ApartAt(const std::vector<std::string>& labels, const std::vector<std::size_t>& shown,
             double width) {
  for (std::size_t k = 1; k < shown.size(); ++k) {
    const double left = Middle(shown[k - 1], labels.size(), width) + LabelWidth(labels[shown[k - 1]]) / 2;
    const double right = Middle(shown[k], labels.size(), width) - LabelWidth(labels[shown[k]]) / 2;
    if (right - left < kLabelGap) return false;
  }
  return true;
}

bool WithinAt(const std::vector<std::string>& labels, std::size_t index, double width) {
  const double middle = Middle(index, labels.size(), width), half = LabelWidth(labels[index]) / 2;
  return middle - half >= 0 && middle + half <= width;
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

ShownLabels ThinLabels(const std::vector<std::string>& labels, std::size_t firstMajor,
                       double narrowWidth, double wideWidth) {
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (!labels[i].empty()) candidates.push_back(i);
  ShownLabels shown;
  if (candidates.empty()) return shown;
  // Every stride-th candidate, counted from the first major one.
  const auto every = [&](std::size_t stride) {
    std::vector<std::size_t> chosen;
    for (std::size_t j = firstMajor % stride; j < candidates.size(); j += stride)
      chosen.push_back(candidates[j]);
    return chosen;
  };
  std::vector<std::size_t> strides = {1, 2, 3, 4, 6, 8, 12};
  while (strides.back() < candidates.size()) strides.push_back(strides.back() * 2);
  std::size_t narrow = strides.back();
  for (std::size_t stride : strides)
    if (ApartAt(labels, every(stride), narrowWidth)) {
      narrow = stride;
      break;
    }
  // The wide chart's stride divides the narrow one's, so that it shows the
  // same labels and more between them.
  std::size_t wide = narrow;
  for (std::size_t stride = 1; stride < narrow; ++stride)
    if (narrow % stride == 0 && ApartAt(labels, every(stride), wideWidth)) {
      wide = stride;
      break;
    }
  const std::vector<std::size_t> narrowSet = every(narrow);
  for (std::size_t index : every(wide)) {
    const bool inNarrow = std::find(narrowSet.begin(), narrowSet.end(), index) != narrowSet.end();
    if (inNarrow && WithinAt(labels, index, narrowWidth))
      shown.always.push_back(index);
    else if (WithinAt(labels, index, wideWidth))
      shown.wide.push_back(index);
  }
  return shown;
}

std::string ColumnChartSvg(const ColumnChart& chart) {
  double max = 0;
  for (const ChartSeries& series : chart.series)
    for (double value : series.values) max = std::max(max, value);
  const Grid grid = GridFor(max, chart.minStep);
  std::string svg = Opening(chart.id, chart.title, chart.summary, kChartHeight);

  // Grid lines across the whole width, each value above its line at the
  // left, the highest with the unit, above the columns. The columns begin
  // right of the widest of the other values on the narrowest chart, so
  // that none runs under a value: a share of the width, as they stretch.
  std::string lines, values;
  double widest = 0;
  for (double value = 0; value <= grid.top + grid.step / 2; value += grid.step) {
    const double y = kBase - value / grid.top * kPlotHeight;
    if (value > 0) lines += "<line x1=\"0\" x2=\"100%\" y1=\"" + N(y) + "\" y2=\"" + N(y) + "\"/>";
    std::string text = chart.axisText(value);
    if (value + grid.step > grid.top + grid.step / 2) {
      if (!chart.unit.empty()) text += " " + chart.unit;
    } else {
      widest = std::max(widest, LabelWidth(text));
    }
    values += "<text x=\"0\" y=\"" + N(y - 4) + "\">" + Escaped(text) + "</text>";
  }
  svg += "<g class=\"grid\">" + lines + "</g>";
  const double gutter = std::min(kMostGutter, (widest + kLabelGap / 2) / kNarrowChart);

  const std::size_t columns = chart.labels.size();
  if (columns > 0 && !chart.series.empty()) {
    // The columns stretch with the chart's width, their heights do not.
    svg += "<svg x=\"" + Percent(gutter) + "\" y=\"" + N(kPlotTop) + "\" width=\"" +
           Percent(1 - gutter) + "\" height=\"" + N(kPlotHeight) +
           "\" viewBox=\"0 0 " + N(kColumn * static_cast<double>(columns)) + " " + N(kPlotHeight) +
           "\" preserveAspectRatio=\"none\">";
    const double barWidth = kColumn * (columns > 60 ? 1.0 : 0.8) /
                            static_cast<double>(chart.series.size());
    const double gap = kColumn * (columns > 60 ? 0.0 : 0.1);
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
      const ChartSeries& series = chart.series[s];
      std::string path;
      for (std::size_t c = 0; c < columns && c < series.values.size(); ++c) {
        const double height = series.values[c] / grid.top * kPlotHeight;
        if (!(height > 0)) continue;
        const double x = kColumn * static_cast<double>(c) + gap + barWidth * static_cast<double>(s);
        path += "M" + N(x) + " " + N(kPlotHeight) + "V" + N(kPlotHeight - height) + "h" +
                N(barWidth) + "V" + N(kPlotHeight) + "z";
      }
      if (!path.empty()) svg += "<path class=\"" + series.cssClass + "\" d=\"" + path + "\"/>";
    }
    svg += "</svg>";
    const ShownLabels shown = ThinLabels(chart.labels, chart.firstMajorLabel,
                                         kNarrowChart * (1 - gutter), kWideChart * (1 - gutter));
    std::vector<std::pair<std::size_t, bool>> all;
    for (std::size_t index : shown.always) all.emplace_back(index, false);
    for (std::size_t index : shown.wide) all.emplace_back(index, true);
    std::sort(all.begin(), all.end());
    std::string xLabels;
    for (const auto& [index, wideOnly] : all)
      xLabels += std::string("<text") + (wideOnly ? " class=\"w\"" : "") + " x=\"" +
                 Percent(gutter + (1 - gutter) * (static_cast<double>(index) + 0.5) /
                                      static_cast<double>(columns)) +
                 "\" y=\"" + N(kChartHeight - 8) + "\">" + Escaped(chart.labels[index]) + "</text>";
    svg += "<g class=\"xa\">" + xLabels + "</g>";
  }
  svg += "<line class=\"axis\" x1=\"0\" x2=\"100%\" y1=\"" + N(kBase) + "\" y2=\"" + N(kBase) +
         "\"/><g class=\"ya\">" + values + "</g></svg>";
  return svg;
}

std::string BarChartSvg(const std::string& id, const std::string& title,
                        const std::string& summary, const std::vector<BarRow>& rows,
                        const std::string& cssClass) {
  const double height = 4 + kRow * static_cast<double>(rows.size());
  double max = 0;
  for (const BarRow& row : rows) max = std::max(max, row.value);
  std::string svg = Opening(id, title, summary, height);
  std::string bars, texts;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double top = kRow * static_cast<double>(r);
    const double share = max > 0 && rows[r].value > 0 ? rows[r].value / max * kLongestBar / 100 : 0;
    texts += "<text x=\"0\" y=\"" + N(top + 14) + "\">" + Escaped(Cut(rows[r].label, kLongestBarLabel)) +
             "</text><text x=\"" + Percent(share) + "\" dx=\"4\" y=\"" + N(top + kBarTop + kBar - 2) +
             "\">" + Escaped(rows[r].valueText) + "</text>";
    if (share > 0)
      bars += "<rect x=\"0\" y=\"" + N(top + kBarTop) + "\" width=\"" + Percent(share) +
              "\" height=\"" + N(kBar) + "\"/>";
  }
  if (!bars.empty()) svg += "<g class=\"" + cssClass + "\">" + bars + "</g>";
  svg += "<g class=\"bl\">" + texts + "</g></svg>";
  return svg;
}

}  // namespace vamo
