#pragma once
// The call list's lines as the screen's size allows them: the layout, the
// column header, a call's line and the key line with the position.

#include <cstddef>
#include <cstdint>
#include <string>

#include "history/call_record.h"
#include "textui/cell_screen.h"

namespace vamo {

// With more records than the list has rows plus one, the viewer opens on
// the last page (on 80x25: more than 21 records).
constexpr std::size_t kClassicListWidth = 77;
constexpr std::size_t kClassicAddressWidth = 15;
constexpr std::size_t kWholeAddressWidth = 23;  // 65535:65535/65535.65535
constexpr std::size_t kNameWidth = 25;          // a nodelist system name, whole
constexpr std::size_t kSmallestNameWidth = 8;

// The list as the screen's size allows: on 80x25 the PC's layout cell for
// cell; more rows give more calls per page, more columns the whole address
// and then the remote system's name.
struct ListLayout {
  int listRows = 20;
  int listWidth = static_cast<int>(kClassicListWidth);
  std::size_t addressWidth = kClassicAddressWidth;
  std::size_t nameWidth = 0;  // 0: no name column

  static ListLayout For(const CellScreen& cells);
  // PgUp and PgDn keep one row of the page before in sight.
  int PageStep() const { return listRows - 1; }
};

// The header over the list's columns.
std::string ColumnHeader(const ListLayout& layout);

// The address of the call's remote node.
std::string AddressOf(const CallRecord& record);

// The list line of a call record: 76 characters, wider when a number needs
// more digits than its field, and by what the address column is wider than
// its 15 characters.
std::string CallListLine(const CallRecord& record, std::size_t addressWidth = 15);

// The key line below the list, <width> characters at most, with the
// position of record <current> of the records 0 to <last> (-1: none).
std::string PositionKeyLine(std::size_t width, std::int32_t current, std::int32_t last);

}  // namespace vamo
