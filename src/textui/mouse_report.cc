/*
 * Reduces a complete mouse sequence of either form to a button, a column and a row, and then to an
 * event whose cell counts from 0. MouseReportEvent takes the bytes apart, and EventOf alone
 * decides which buttons count, so both forms follow the same rules.
 */
#include "textui/mouse_report.h"

#include <charconv>

namespace vamo {
namespace {

// The button number: 0 the left button, 64 and 65 the wheel up and down;
// 4, 8 and 16 add Shift, Alt and Ctrl, 32 a drag.
std::optional<MouseEvent> EventOf(int button, int column, int row) {
  if (column < 1 || row < 1) return std::nullopt;
  MouseEvent event;
  event.column = column - 1;
  event.row = row - 1;
  switch (button) {
    case 0: event.kind = MouseEvent::Kind::kClick; break;
    case 64: event.kind = MouseEvent::Kind::kWheelUp; break;
    case 65: event.kind = MouseEvent::Kind::kWheelDown; break;
    default: return std::nullopt;
  }
  return event;
}

// Takes the number off the front of text, which then starts at the separator. Overflow, a missing
// number or a value above 100000 gives nullopt and leaves text as it was.
std::optional<int> Number(std::string_view& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value > 100000) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<MouseEvent> MouseReportEvent(std::string_view sequence) {
  if (sequence.size() == kOldMouseReportLength && sequence.starts_with(kOldMouseReport)) {
    // Unsigned, or a byte above 127 would turn negative where char is signed.
    const auto byte = [&sequence](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    if (byte(3) < 32) return std::nullopt;
    return EventOf(byte(3) - 32, byte(4) - 32, byte(5) - 32);
  }
  // The shortest report has nine bytes: ESC [ < 0 ; 1 ; 1 M.
  if (!sequence.starts_with("\x1b[<") || sequence.size() < 9) return std::nullopt;
  if (sequence.back() != 'M') return std::nullopt;  // 'm': a release
  std::string_view text = sequence.substr(3, sequence.size() - 4);
  const std::optional<int> button = Number(text);
  if (!button || !text.starts_with(';')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<int> column = Number(text);
  if (!column || !text.starts_with(';')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<int> row = Number(text);
  if (!row || !text.empty()) return std::nullopt;
  return EventOf(*button, *column, *row);
}

}  // namespace vamo
