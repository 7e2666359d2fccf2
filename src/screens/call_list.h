#pragma once
// The call list's lines as the screen's size allows them: the layout, the
// column header, a call's line and the key line with the position.

#include <cstddef>
#include <cstdint>
#include <string>

#include "history/call_record.h"
#include "screens/node_names.h"
#include "textui/cell_screen.h"

namespace vamo {

// With more records than the list has rows plus one, the viewer opens on
// the last page (on 80x25: more than 21 records).
constexpr std::size_t kClassicListWidth = 77;
constexpr std::size_t kClassicAddressWidth = 15;
constexpr std::size_t kWholeAddressWidth = 23;  // 65535:65535/65535.65535
constexpr std::size_t kNameWidth = 25;          // a nodelist system or sysop name, whole
constexpr std::size_t kLocationWidth = 20;      // a nodelist location, whole
constexpr std::size_t kSmallestNameWidth = 8;
constexpr std::size_t kDurationWidth = 9;       // " 18:12:15", the longest a call holds

// The list as the screen's size allows: on 80x25 the PC's layout cell for
// cell; more rows give more calls per page, more columns the whole address,
// the remote system's name, the call's duration, the system's location and
// its sysop, each as soon as it fits in a width of its own; the room left
// then lengthens the name columns.
struct ListLayout {
  int listRows = 20;
  int listWidth = static_cast<int>(kClassicListWidth);
  std::size_t addressWidth = kClassicAddressWidth;
  std::size_t nameWidth = 0;      // the system; 0: no such column
  bool duration = false;
  std::size_t locationWidth = 0;
  std::size_t sysopWidth = 0;

  // A column from the nodelist is shown.
  bool NeedsNames() const { return nameWidth > 0; }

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

// The line of a call record with the columns the layout has room for, at
// most its list width; names are the nodelist's for the call's node.
std::string WideListLine(const CallRecord& record, const ListLayout& layout,
                         const NodeNames& names);

// The key line below the list, <width> characters at most, with the
// position of record <current> of the records 0 to <last> (-1: none);
// while the list shows one node's calls, its keys say how to show all.
std::string PositionKeyLine(std::size_t width, std::int32_t current, std::int32_t last,
                            bool oneNode = false);

}  // namespace vamo
