#pragma once
// A mailer directory in memory for the viewer and the node window: call
// files of numbered calls, a small nodelist and a tariff, and a screen whose
// keys come from a script.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/call_record.h"
#include "history/history_files.h"
#include "lib/nodelist_compiler.h"
#include "screens/history_viewer.h"
#include "support/call_files.h"
#include "support/fake_os.h"
#include "support/scripted_keys.h"

namespace vamo::testing {

// Call n of a test history: to 2:240/n.0, ending n minutes after
// 1.3.1993 10:00, so every list row names its record.
inline CallRecord NumberedCall(int n) {
  CallRecord record = CallEndingAt(1993, 3, 1 + n / 1440, 10 + n / 60 % 24, n % 60, 0, 90);
  record.task = 2;
  record.zone = 2;
  record.net = 240;
  record.node = static_cast<std::int16_t>(n);
  record.bytesReceived = 1000 + n;
  record.bytesSent = 2000;
  record.cost = 123;
  record.highCps = 1600;
  record.filesReceived = 1;
  record.filesSent = 2;
  return record;
}

inline std::vector<CallRecord> NumberedCalls(int count) {
  std::vector<CallRecord> records;
  for (int n = 0; n < count; ++n) records.push_back(NumberedCall(n));
  return records;
}

inline std::vector<KeyPress> operator+(std::vector<KeyPress> a, const std::vector<KeyPress>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class ViewerFixture : public ::testing::Test {
 protected:
  static constexpr char kOutbound[] = "/bink/SAVEOUT.HIS";
  static constexpr char kInbound[] = "/bink/SAVEIN.HIS";

  ViewerFixture() : screen_(keys_) {
    const CompiledNodelist compiled = CompileNodelist(ParseNodelistText(
        "Zone,2,Europe,Brussels,Ann_Admin,32-2-111111,9600,CM\n"
        "Host,240,Bonn_Net,Bonn,Hugo_Host,49-228-100000,9600,CM\n"
        ",5,Joes_BBS,Bonn,Joe_Sysop,49-228-123456,9600,CM\n"
        ",6,Beuel_Box,Bonn-Beuel,Bea_Beuel,49-2282-9999,14400,CM\n"
        "Point,2,Own_Line,Bonn,Pete_Point,49-30-777777,2400\n"
        ",7,Far_Away_Systems_International,Somewhere_Far,Bartholomew_Longname,7-095-1,2400\n"),
        2);
    files_.PutBytes("/bink/nl/NODEX.NDX", compiled.index);
    files_.PutBytes("/bink/nl/NODEX.DAT", compiled.data);
    EXPECT_FALSE(OpenNodelist(files_, console_, "/bink/nl/", nodelist_));
    TariffZone city;
    city.name = "CITY";
    TariffZone region;
    region.name = "REGION";
    tariff_.zones = {city, region};
    tariff_.holidays = {{"NEWYEAR", 1, 1}, {"XMAS", 25, 12}};
    tariff_.phoneTable = {{"49-2282", 2}, {"49-228", 1}, {"7-", 9}};
    names_ = {"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"};
    // Something on the screen beneath, to see it come back.
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        screen_.cells().at(column, row) = {static_cast<std::uint8_t>('.'), 0x07};
  }

  void PutCalls(const std::string& path, const std::vector<CallRecord>& records) {
    files_.PutBytes(path, CallFileBytes(records));
  }

  ViewerResult RunViewer(std::vector<KeyPress> keys) {
    keys_.keys = std::move(keys);
    ViewerSetup setup{files_, directory_, names_, nodelist_, tariff_, screens_};
    return RunHistoryViewer(screen_, setup);
  }
  // The viewer on a terminal of another size from the start.
  ViewerResult RunViewerAt(int columns, int rows, std::vector<KeyPress> keys) {
    keys_.size = {columns, rows};
    keys_.keys = std::move(keys);
    Screen screen(keys_);
    ViewerSetup setup{files_, directory_, names_, nodelist_, tariff_, screens_};
    return RunHistoryViewer(screen, setup);
  }

  // The screen shown when the nth key was read (0 for the first).
  const CellScreen& Shown(std::size_t n) const { return keys_.shown.at(n); }
  const CellScreen& LastShown() const { return keys_.shown.back(); }

  // List row 1 to 20 (or as many as the screen has) as text, from screen
  // column 2 to the frame.
  static std::string ListRow(const CellScreen& cells, int row) {
    std::string text;
    for (int column = 2; column < cells.columns() - 2; ++column)
      text += static_cast<char>(cells.at(column, row + 2).character);
    return text;
  }
  // The node number shown on a list row, -1 for a blank row.
  static int NodeOnRow(const CellScreen& cells, int row) {
    const std::string line = ListRow(cells, row);
    if (line.find_first_not_of(' ') == std::string::npos) return -1;
    return std::stoi(line.substr(24));
  }
  // The rows of the list: the screen's rows less frame, header, rule and key line.
  static int ListRows(const CellScreen& cells) { return cells.rows() - 5; }
  // The rows with a highlight (black on cyan at the row's first cell).
  static std::vector<int> HighlightedRows(const CellScreen& cells) {
    std::vector<int> rows;
    for (int row = 1; row <= ListRows(cells); ++row)
      if (cells.Attributes(2, row + 2, 1) == "30") rows.push_back(row);
    return rows;
  }
  // The records on the list's rows, -1 for blank ones.
  static std::vector<int> Nodes(const CellScreen& cells) {
    std::vector<int> nodes;
    for (int row = 1; row <= ListRows(cells); ++row) nodes.push_back(NodeOnRow(cells, row));
    return nodes;
  }
  // The key line, from screen column 2, trailing blanks removed.
  static std::string KeyLine(const CellScreen& cells) {
    std::string line = cells.Text(2, cells.rows() - 1, cells.columns() - 3);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  static std::vector<int> Range(int first, int last, int blanks = 0) {
    std::vector<int> values;
    for (int n = first; n <= last; ++n) values.push_back(n);
    values.insert(values.end(), static_cast<std::size_t>(blanks), -1);
    return values;
  }

  static std::vector<KeyPress> Repeat(KeyPress key, int times) {
    return std::vector<KeyPress>(static_cast<std::size_t>(times), key);
  }
  // Keys that type the text.
  static std::vector<KeyPress> Typed(std::string_view text) {
    std::vector<KeyPress> keys;
    for (char c : text) keys.push_back(CharacterKey(c));
    return keys;
  }
  // Alt-A, the field emptied, the text typed (no Enter).
  static std::vector<KeyPress> CorrectionTyped(std::string_view text) {
    return std::vector<KeyPress>{AltLetterKey('a')} + Repeat(kBackspaceKey, 23) + Typed(text);
  }

  FakeFileSystem files_;
  FakeConsole console_;
  Nodelist nodelist_;
  TariffSettings tariff_;
  HistoryNames names_;
  std::string directory_ = "/bink";
  ViewerScreens screens_;
  ScriptedKeys keys_;
  Screen screen_;
};

}  // namespace vamo::testing
