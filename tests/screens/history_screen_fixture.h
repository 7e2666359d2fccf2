#pragma once
// The viewer's state over a call file in memory, for the screens that read
// the history on display, and a screen whose keys come from a script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/history_files.h"
#include "textui/screen.h"
#include "screens/viewer_state.h"
#include "support/call_files.h"
#include "support/fake_os.h"
#include "support/scripted_keys.h"

namespace vamo::testing {

class HistoryScreenFixture : public ::testing::Test {
 protected:
  HistoryScreenFixture() : screen_(keys_) {
    // Something on the screen beneath, to see it come back.
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        screen_.cells().at(column, row) = {static_cast<std::uint8_t>('.'), 0x07};
  }

  // The viewer's state with the call file of the direction on display.
  ViewerState& Showing(bool outbound, const std::vector<CallRecord>& records) {
    const std::string name = outbound ? "SAVEOUT.HIS" : "SAVEIN.HIS";
    files_.PutBytes("/bink/" + name, CallFileBytes(records));
    state_.directory = "/bink";
    state_.names = {"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"};
    state_.shownName = name;
    state_.file = files_.Open("/bink/" + name, OpenMode::kRead).file;
    state_.lastRecord = static_cast<std::int32_t>(records.size()) - 1;
    return state_;
  }

  // count cells of a screen row from a column, in UTF-8 (code page 437
  // glyphs).
  static std::string Slice(const CellScreen& cells, int column, int row, int count) {
    CellScreen one;
    for (int i = 0; i < count; ++i) one.at(i, 0) = cells.at(column + i, row);
    std::string text = one.RowText(0);
    // RowText gives all 80 cells; keep the glyphs of the cells taken.
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      const unsigned char lead = static_cast<unsigned char>(text[bytes]);
      bytes += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    return text.substr(0, bytes);
  }

  FakeFileSystem files_;
  ViewerState state_;
  ScriptedKeys keys_;
  Screen screen_;
};

}  // namespace vamo::testing
