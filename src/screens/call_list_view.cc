/*
 * Keeps the page on the screen, the highlighted call and the record buffer in step as the list
 * moves. The first call shown is position_ - currentRow + 1, so position and row have to change
 * together. DrawRow reads a record into state_.record and paints from there; Fill does so down the
 * page and leaves the lowest call drawn in the buffer. A move therefore ends by drawing the
 * current call again, unless it was drawn last, and Highlight paints the bar from the buffer.
 */
#include "screens/call_list_view.h"

#include <algorithm>

#include "frame/text_format.h"
#include "history/history_files.h"

namespace vamo {

// The binary search needs the indexes ascending. For calls 2, 5 and 9, record 6 gives position 2
// and record 10 gives 3, one past the end.
std::int32_t CallListView::PositionFrom(std::int32_t record) const {
  if (!only_) return std::min(record, state_.lastRecord + 1);
  return static_cast<std::int32_t>(std::lower_bound(only_->begin(), only_->end(), record) -
                                   only_->begin());
}

bool CallListView::Open() {
  const int rows = layout_.listRows;
  // With 20 rows, 21 calls still open at the first one; 22 open on positions 2 to 21.
  if (Last() > rows) {
    state_.currentRow = rows;
    SetPosition(Last());
    return Fill(Last() - (rows - 1));
  }
  state_.currentRow = 1;
  SetPosition(0);
  if (!Fill(0)) return false;
  return Empty() || DrawRow(0, 1);
}

// The buffer is left with the lowest call drawn, not the current one; the caller puts its own copy
// back before Highlight.
bool CallListView::LayOutAgain() {
  if (Empty()) return true;
  const int rows = layout_.listRows;
  state_.currentRow = std::min(state_.currentRow, rows);
  std::int32_t first = FirstShown();
  // A bigger page shows more of the calls before rather than blank rows.
  if (first + rows - 1 > Last()) first = std::max(Last() - rows + 1, 0);
  // With 40 calls, position 30 and a page grown to 30 rows, the page starts at 10 and the
  // highlight is on row 21.
  state_.currentRow = position_ - first + 1;
  return Fill(first);
}

bool CallListView::Down() {
  if (position_ >= Last()) return true;
  // Repaints the row in the list colours, which takes the bar off before it moves.
  if (!DrawRow(position_, state_.currentRow)) return false;
  if (state_.currentRow < layout_.listRows)
    ++state_.currentRow;
  else
    screen_.ScrollUp();
  SetPosition(position_ + 1);
  return DrawRow(position_, state_.currentRow);
}

bool CallListView::Up() {
  if (position_ <= 0) return true;
  if (!DrawRow(position_, state_.currentRow)) return false;
  if (state_.currentRow > 1)
    --state_.currentRow;
  else
    screen_.ScrollDown();
  SetPosition(position_ - 1);
  return DrawRow(position_, state_.currentRow);
}

bool CallListView::Home() {
  if (Empty()) return true;
  if (!Fill(0)) return false;
  SetPosition(0);
  state_.currentRow = 1;
  return DrawRow(0, 1);
}

bool CallListView::End() {
  if (Empty()) return true;
  const std::int32_t first = std::max(Last() - (layout_.listRows - 1), 0);
  if (!Fill(first)) return false;
  // Nothing is drawn again here, as Fill drew the last call last and the buffer already holds it.
  SetPosition(Last());
  state_.currentRow = Last() - first + 1;
  return true;
}

bool CallListView::PageUp() {
  const std::int32_t target = position_ - layout_.PageStep();
  // A jump that would reach or pass the first call does not move at all.
  if (target < 1) return true;
  std::int32_t first = target - state_.currentRow + 1;
  // The row gives way at the top: from position 25 on row 10 with a step of 19, the target is 6,
  // first would be -3, and the highlight goes to row 7.
  if (first < 0) {
    first = 0;
    state_.currentRow = target + 1;
  }
  if (!Fill(first)) return false;
  SetPosition(target);
  return DrawRow(target, state_.currentRow);
}

bool CallListView::PageDown() {
  const std::int32_t target = position_ + layout_.PageStep();
  if (target >= Last()) return true;
  if (!Fill(target - state_.currentRow + 1)) return false;
  SetPosition(target);
  return DrawRow(target, state_.currentRow);
}

bool CallListView::MoveTo(std::int32_t target, bool newPage) {
  if (Empty()) {
    SetPosition(0);
    state_.currentRow = 1;
    return Fill(0);
  }
  // Brings the one-past-the-end answer of PositionFrom back to the last call. std::clamp needs
  // Last() to be at least 0, hence the empty case above.
  target = std::clamp(target, 0, Last());
  const std::int32_t shownFirst = FirstShown();
  if (newPage || target < shownFirst || target >= shownFirst + layout_.listRows) {
    std::int32_t first = std::max(target - state_.currentRow + 1, 0);
    // Keeps the page full: for target 98 of 100 calls on row 5 of 20, the page starts at 80 and
    // the row becomes 19.
    if (first + layout_.listRows - 1 > Last()) first = std::max(Last() - layout_.listRows + 1, 0);
    if (!Fill(first)) return false;
    state_.currentRow = target - first + 1;
  } else {
    if (!DrawRow(position_, state_.currentRow)) return false;
    state_.currentRow = target - shownFirst + 1;
  }
  SetPosition(target);
  return DrawRow(target, state_.currentRow);
}

std::optional<std::int32_t> CallListView::PositionOnRow(int row) const {
  if (Empty() || row < 1 || row > layout_.listRows) return std::nullopt;
  const std::int32_t position = FirstShown() + row - 1;
  if (position < 0 || position > Last()) return std::nullopt;
  return position;
}

bool CallListView::Fill(std::int32_t first) {
  int row = 1;
  for (std::int32_t position = first; position <= Last() && row <= layout_.listRows;
       ++position, ++row) {
    if (!DrawRow(position, row)) return false;
  }
  // Blanks the rows below a short page, where the calls shown before would otherwise remain.
  for (; row <= layout_.listRows; ++row) {
    screen_.GoTo(1, row);
    screen_.ClearLine();
  }
  return true;
}

bool CallListView::DrawRow(std::int32_t position, int row) {
  const std::int32_t index = RecordAt(position);
  const std::optional<CallRecord> record =
      ReadCallRecord(*state_.file, static_cast<std::uint64_t>(index));
  if (!record) {
    seekFailed_(index);
    return false;
  }
  // Replaced only after a good read, and before WriteRow, which takes its text from here.
  state_.record = *record;
  WriteRow(row, kLightGrey);
  return true;
}

void CallListView::Highlight() {
  WriteRow(state_.currentRow, kCyan);
  screen_.SetBackground(kLightGrey);
}

// The record buffer's line in the given background; the rest of the row,
// if any, in the list colours. A line never runs into the next row.
void CallListView::WriteRow(int row, std::uint8_t background) {
  static const NodeNames kNoNames;
  const std::string line = WideListLine(
      state_.record, layout_, layout_.NeedsNames() ? names_.Of(state_.record) : kNoNames);
  const auto width = static_cast<std::size_t>(layout_.listWidth);
  screen_.GoTo(1, row);
  screen_.SetBackground(background);
  screen_.WriteText(line);
  screen_.SetBackground(kLightGrey);
  // The line has no trailing blanks, so this wipes what a longer one left and ends the bar with
  // the text.
  if (line.size() < width) screen_.WriteText(std::string(width - line.size(), ' '));
}

}  // namespace vamo
