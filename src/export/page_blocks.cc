/*
 * Builds pieces of the page as HTML strings. A Table opens its markup when constructed, takes its
 * rows in the order they are added, and Done returns it closed, ready to be the table of a Figure.
 * Headings, captions and cells are escaped here; column heads, key words, svg, table and keys go
 * in as they are, so they must already be valid markup.
 */
#include "export/page_blocks.h"

#include <utility>

#include "export/html_text.h"
#include "export/page_numbers.h"

namespace vamo {

Table::Table(std::string caption, std::initializer_list<const char*> heads, bool longTable)
    : caption_(std::move(caption)), long_(longTable) {
  // The parameter caption has been moved from by now, so the text is read from caption_.
  html_ = std::string("<div class=\"") + (longTable ? "wide scroll long" : "wide") +
          "\"><table><caption>" + Escaped(caption_) + "</caption><thead><tr>";
  for (const char* head : heads) html_ += std::string("<th scope=\"col\">") + head + "</th>";
  html_ += "</tr></thead><tbody>";
}

void Table::Row(std::initializer_list<std::string> cells) {
  ++rows_;
  html_ += "<tr>";
  bool first = true;
  for (const std::string& cell : cells) {
    html_ += first ? "<th scope=\"row\">" : "<td>";
    html_ += Escaped(cell);
    html_ += first ? "</th>" : "</td>";
    first = false;
  }
  html_ += "</tr>";
}

std::string Table::Done() const {
  // Closes a copy: html_ stays open, so Done can be called again or more rows added.
  std::string done = html_ + "</tbody></table></div>";
  if (long_)
    done += "<p class=\"print-note\">Left out of print: the table \"" + Escaped(caption_) + "\", " +
            Count(rows_) + (rows_ == 1 ? " row" : " rows") + ".</p>";
  return done;
}

std::string Keys(const char* outgoing, const char* incoming) {
  return std::string(" <span class=\"key o\"></span>") + outgoing + "<span class=\"key i\"></span>" +
         incoming;
}

std::string Figure(const std::string& heading, const std::string& svg, const std::string& caption,
                   const std::string& table, const std::string& keys) {
  return "<section><div class=\"fig\"><h2>" + Escaped(heading) + "</h2><figure>" + svg +
         "<figcaption>" + Escaped(caption) + keys + "</figcaption></figure></div>" + table +
         "</section>";
}

std::string Empty(const std::string& heading, const std::string& what) {
  return "<section><h2>" + Escaped(heading) + "</h2><p class=\"sub\">" + Escaped(what) +
         "</p></section>";
}

}  // namespace vamo
