#pragma once
// The viewer's list of calls on the screen: a page of rows with the
// highlight bar on the current call, moved by the keys, over all calls of
// the history or over those of one node alone. It reads only the records it
// draws; the record buffer holds the current call after every move.
//
// Places in the list are positions (0 to Last()); without a node they are
// the records' indexes, with one the indexes of its calls, in file order.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "screens/call_list.h"
#include "screens/node_names.h"
#include "screens/viewer_state.h"
#include "textui/screen.h"

namespace vamo {

class CallListView {
 public:
  // seekFailed is told the record that could not be read; every move then
  // returns false and the run ends.
  CallListView(Screen& screen, ViewerState& state, NodeNameCache& names,
               std::function<void(std::int32_t)> seekFailed)
      : screen_(screen), state_(state), names_(names), seekFailed_(std::move(seekFailed)) {}

  const ListLayout& layout() const { return layout_; }
  void SetLayout(const ListLayout& layout) { layout_ = layout; }

  // Only these records (in file order), or all of them.
  void ShowOnly(std::optional<std::vector<std::int32_t>> records) { only_ = std::move(records); }
  bool OneNode() const { return only_.has_value(); }

  std::int32_t Last() const {
    return only_ ? static_cast<std::int32_t>(only_->size()) - 1 : state_.lastRecord;
  }
  bool Empty() const { return Last() < 0; }
  std::int32_t Position() const { return position_; }
  std::int32_t RecordAt(std::int32_t position) const {
    return only_ ? (*only_)[static_cast<std::size_t>(position)] : position;
  }
  // The first position whose record is `record` or one after it; Last() + 1
  // when there is none.
  std::int32_t PositionFrom(std::int32_t record) const;

  // The view a file opens with: its last page when it has more records than
  // rows, otherwise from its first record.
  [[nodiscard]] bool Open();
  // The same call highlighted on a page of the layout set since.
  [[nodiscard]] bool LayOutAgain();

  [[nodiscard]] bool Down();
  [[nodiscard]] bool Up();
  [[nodiscard]] bool Home();
  // The last page; a list that fits on one page keeps its first call on
  // row 1 and the highlight goes to its last call.
  [[nodiscard]] bool End();
  [[nodiscard]] bool PageUp();
  [[nodiscard]] bool PageDown();
  // The highlight on that position: on its row when it is on the page, else
  // on a page that keeps the highlight's row where the list allows (always
  // a new page when `newPage`, after the list changed).
  [[nodiscard]] bool MoveTo(std::int32_t position, bool newPage = false);
  // The current call read and drawn again (another screen read the file).
  [[nodiscard]] bool DrawCurrent() { return DrawRow(position_, state_.currentRow); }
  // The call on that row of the page, if any.
  std::optional<std::int32_t> PositionOnRow(int row) const;

  void Highlight();

 private:
  void SetPosition(std::int32_t position) {
    position_ = position;
    state_.currentRecord = Empty() ? 0 : RecordAt(position);
  }
  std::int32_t FirstShown() const { return position_ - state_.currentRow + 1; }
  [[nodiscard]] bool Fill(std::int32_t first);
  [[nodiscard]] bool DrawRow(std::int32_t position, int row);
  void WriteRow(int row, std::uint8_t background);

  Screen& screen_;
  ViewerState& state_;
  NodeNameCache& names_;
  std::function<void(std::int32_t)> seekFailed_;
  ListLayout layout_;
  std::optional<std::vector<std::int32_t>> only_;
  std::int32_t position_ = 0;
};

}  // namespace vamo
