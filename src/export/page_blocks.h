#pragma once
// The blocks the web page is built of: a table in its own scroll box, a
// chart with its heading, caption and colour keys, an empty section.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vamo {

class Table {
 public:
  // A long table (a row a day) scrolls on the screen; on paper it is left
  // out, and a line in its place says so.
  Table(std::string caption, std::initializer_list<const char*> heads, bool longTable = false);
  // The first cell is the row's heading.
  void Row(std::initializer_list<std::string> cells);
  std::string Done() const;

 private:
  std::string caption_;
  bool long_;
  std::uint64_t rows_ = 0;
  std::string html_;
};

// The colours' meaning, behind the caption of a chart of two series.
std::string Keys(const char* outgoing = "outgoing", const char* incoming = "incoming");

// A heading and its chart, which stay together on paper, and the table
// that may go on to the next page.
std::string Figure(const std::string& heading, const std::string& svg, const std::string& caption,
                   const std::string& table, const std::string& keys = Keys());

// A section that has nothing to show, and says why.
std::string Empty(const std::string& heading, const std::string& what);

}  // namespace vamo
