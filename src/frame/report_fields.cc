/*
 * Builds each figure without padding first, then widens it through AtLeast, which leaves a text
 * that already fills its column untouched.
 */
#include "frame/report_fields.h"

#include <cmath>
#include <cstdio>

#include "frame/text_format.h"

namespace vamo {
namespace {

std::string AtLeast(std::string text, std::size_t width) {
  return text.size() >= width ? text : PadLeft(text, width);
}

}  // namespace

std::string AmountField(double value, std::size_t width) {
  // Wide enough for any value FormatAmount can show, then the padding off.
  std::string text = FormatAmount(value, 40);
  text.erase(0, text.find_first_not_of(' '));
  return AtLeast(text, width);
}

std::string NumberField(std::uint64_t value, std::size_t width) {
  return AtLeast(std::to_string(value), width);
}

std::string OneDecimalField(double value, std::size_t width) {
  // Rounded here because printf may take an exact half to the even digit: 0.25 becomes 0.3, not
  // 0.2. Infinity and NaN show as 0.0.
  const double rounded = std::isfinite(value) ? std::round(value * 10.0) / 10.0 : 0.0;
  char text[400];
  std::snprintf(text, sizeof text, "%.1f", rounded);
  return AtLeast(text, width);
}

}  // namespace vamo
