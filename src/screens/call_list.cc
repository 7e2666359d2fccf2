/*
 * Builds the texts of the call list as strings and draws nothing itself. ListLayout::For turns the
 * screen's size into column widths, and ColumnHeader and WideListLine both follow that layout, so
 * a column changed in one has to change in the other. WideListLine takes the fixed fields from
 * CallListLine and adds the optional columns behind them. PositionKeyLine stands apart and needs
 * only a width and a position.
 */
#include "screens/call_list.h"

#include <algorithm>

#include "base/packed_date_time.h"
#include "frame/node_address.h"
#include "frame/text_format.h"

namespace vamo {
namespace {

constexpr char kColumnHeader[] =
    "T# Day      Time     Address        Inbound   Outbound  FIn FOut  CPS  Costs ";
// Where "Inbound" starts in the header: a wider address column widens here.
constexpr std::size_t kHeaderAfterAddress = 36;

// A number longer than the width stays whole and pushes what follows: 12345 in a width of 4 takes
// 5 characters.
std::string RightAligned(long long value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

ListLayout ListLayout::For(const CellScreen& cells) {
  ListLayout layout;
  // Frame, header, rule and frame again take 4 rows, the key line one.
  layout.listRows = cells.rows() - 5;
  layout.listWidth = cells.columns() - 3;
  // Unsigned, so this counts on at least 80 columns, where listWidth is 77 and nothing is spare.
  std::size_t spare = static_cast<std::size_t>(layout.listWidth) - kClassicListWidth;
  // Each column in turn where it fits, a name at its smallest first.
  const auto take = [&spare](std::size_t width) {
    if (spare < width) return false;
    spare -= width;
    return true;
  };
  // The order is the priority. With 100 columns 20 are spare: the address takes 8, the system name
  // 9, the duration's 9 no longer fit, and the last 3 widen the name from 8 to 11.
  if (!take(kWholeAddressWidth - kClassicAddressWidth)) return layout;
  layout.addressWidth = kWholeAddressWidth;
  if (!take(kSmallestNameWidth + 1)) return layout;
  layout.nameWidth = kSmallestNameWidth;
  if (take(kDurationWidth)) {
    layout.duration = true;
    if (take(kSmallestNameWidth + 1)) layout.locationWidth = kSmallestNameWidth;
    if (take(kSmallestNameWidth + 1)) layout.sysopWidth = kSmallestNameWidth;
  }
  const auto widen = [&spare](std::size_t& width, std::size_t whole) {
    // Width 0 marks a column that is not shown; widening it would make it appear.
    if (width == 0) return;
    const std::size_t more = std::min(spare, whole - width);
    width += more;
    spare -= more;
  };
  widen(layout.nameWidth, kNameWidth);
  widen(layout.sysopWidth, kNameWidth);
  widen(layout.locationWidth, kLocationWidth);
  return layout;
}

// The casts keep 16 bits of each part, so a field holding -1 shows as 65535. The viewer's address
// search compares the typed text with the beginning of this string.
std::string AddressOf(const CallRecord& record) {
  return AddressText(static_cast<std::uint16_t>(record.zone), static_cast<std::uint16_t>(record.net),
                     static_cast<std::uint16_t>(record.node), static_cast<std::uint16_t>(record.point));
}

std::string ColumnHeader(const ListLayout& layout) {
  std::string header = kColumnHeader;
  // The blanks go in before "Inbound", so the headings behind a widened address stay over their
  // figures.
  header.insert(kHeaderAfterAddress, layout.addressWidth - kClassicAddressWidth, ' ');
  if (layout.duration) header += "  Online ";
  if (layout.nameWidth > 0) header += PadRight("System", layout.nameWidth + 1);
  if (layout.locationWidth > 0) header += PadRight("Location", layout.locationWidth + 1);
  if (layout.sysopWidth > 0) header += "Sysop";
  while (!header.empty() && header.back() == ' ') header.pop_back();
  return header + ' ';
}

// The position always shows whole: where the figures need the room, the
// key texts get shorter (the same texts on every record of a history, room
// for its highest number).
std::string PositionKeyLine(std::size_t width, std::int32_t current, std::int32_t last,
                            bool oneNode) {
  const std::string arrows = std::string("  ") + '\x18' + "=Prev  " + '\x19' + "=Next";
  const std::string keys[] = {
      (oneNode ? " f=All-Calls" : " Alt-S=Swap-History") + arrows + "  F1=Help",
      (oneNode ? " f=All" : " Alt-S=Swap") + arrows + "  F1=Help", " F1=Help"};
  const std::string end = "ESC=End ";
  const auto position = [last](std::int32_t record) {
    if (last < 0) return std::string("no calls  ");
    return "record " + std::to_string(record + 1) + " of " + std::to_string(last + 1) + "  ";
  };
  const std::string now = position(current);
  // Measured with the highest number, so the key text does not change while the highlight moves.
  // In a width of 77 the longest text (44 characters) fits up to 99999 records; from 100000 on
  // "Alt-S=Swap" is used.
  const std::size_t widest = position(last).size();
  for (const std::string& key : keys) {
    if (key.size() + 1 + widest + end.size() > width) continue;
    // The current position is no longer than the widest one, so at least one blank is left between
    // keys and position.
    return key + std::string(width - key.size() - now.size() - end.size(), ' ') + now + end;
  }
  return " " + now;
}

std::string CallListLine(const CallRecord& record, std::size_t addressWidth) {
  // The date and time shown are those of the call's end.
  const DateTimeFields end = UnpackDateTime(record.endTime);
  std::string line = RightAligned(record.task, 2);
  line += ' ';
  line += FormatDate(static_cast<std::uint16_t>(end.day), static_cast<std::uint16_t>(end.month),
                     end.year);
  line += ' ';
  line += FormatTime(static_cast<std::uint16_t>(end.hour), static_cast<std::uint16_t>(end.minute));
  line += ' ';
  line += PadRight(AddressOf(record), addressWidth);
  line += "  ";
  line += FormatCount(record.bytesReceived);
  line += FormatCount(record.bytesSent);
  line += ' ';
  line += RightAligned(record.filesReceived, 4);
  line += RightAligned(record.filesSent, 3);
  line += ' ';
  line += RightAligned(record.highCps, 5);
  line += FormatHundredths(record.cost);
  return line;
}

}  // namespace vamo

namespace vamo {

std::string WideListLine(const CallRecord& record, const ListLayout& layout,
                         const NodeNames& names) {
  std::string line = CallListLine(record, layout.addressWidth);
  // The columns beyond start where the costs end (a widened number pushes them).
  line.resize(std::max(line.size(), kClassicListWidth - 1 + layout.addressWidth -
                                        kClassicAddressWidth),
              ' ');
  if (layout.duration) line += PadLeft(FormatDuration(record.seconds), kDurationWidth);
  const auto column = [&line](const std::string& name, std::size_t width) {
    // Cut first, then padded: a long name cannot push the next column, and an empty one still
    // holds its place.
    if (width > 0) line += " " + PadRight(name.substr(0, width), width);
  };
  column(names.system, layout.nameWidth);
  column(names.location, layout.locationWidth);
  column(names.sysop, layout.sysopWidth);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const auto width = static_cast<std::size_t>(layout.listWidth);
  // Numbers that outgrew their fields may have pushed the line past the list, so its end is cut.
  if (line.size() > width) line.resize(width);
  return line;
}

}  // namespace vamo
