#pragma once
// The web page of the history: one self-contained HTML file (style sheet
// and SVG charts inline, nothing loaded from anywhere, no script) that reads
// on a phone and on a wide screen, in light and in dark mode, and prints.

#include <functional>
#include <string>
#include <vector>

#include "export/page_figures.h"
#include "export/page_numbers.h"
#include "frame/node_address.h"

namespace vamo {

struct PageText {
  std::string title;
  std::string currency;            // behind every amount of money; may be empty
  std::string period;              // "all calls", "2026-01-01 to 2026-12-31"
  std::string made;                // when the page was made, "2026-12-17 04:05"
  std::vector<std::string> notes;  // what went wrong while reading
};

// The system name the nodelist gives for an address; empty when none.
using SystemNameOf = std::function<std::string(const NodeAddress&)>;

// How many systems each of the three rankings shows.
inline constexpr std::size_t kTopSystems = 10;

std::string RenderPage(const PageFigures& figures, const PageText& text,
                       const SystemNameOf& nameOf);

}  // namespace vamo
