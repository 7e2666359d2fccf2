#include "screens/history_viewer.h"

#include <algorithm>

#include "base/packed_date_time.h"
#include "frame/text_format.h"
#include "screens/call_list.h"
#include "screens/node_information.h"
#include "screens/node_names.h"
#include "screens/viewer_find.h"
#include "textui/help_window.h"

namespace vamo {
namespace {

// The longest name is a nodelist name, whole.
constexpr std::size_t kSearchLength = kNameWidth;
constexpr std::size_t kDayLength = 10;  // yyyy-mm-dd

constexpr char kSearchLabel[] = " Find address or name: ";
constexpr char kDayLabel[] = " Go to day (dd.mm.yy, yyyy-mm-dd, today): ";

constexpr KeyHelp kViewerKeys[] = {
    {"Up, Down", "the call before, the call after"},
    {"PgUp, PgDn", "a page back, a page forward"},
    {"Home, End", "the first call, the last page"},
    {"Enter", "node information of the call"},
    {"Alt-S", "swap between outbound and inbound calls"},
    {"Alt-G", "usage graph: connect time per hour of an average day"},
    {"Alt-T", "summary: totals, and averages per call and per day"},
    {"Alt-D", "today at a glance: the days of the day file"},
    {"d", "go to the first call of a day (or the next day with calls)"},
    {"/", "find the next call to an address (or its beginning) or a name"},
    {"n, N", "find the next, the previous call to it again"},
    {"Ctrl-L", "draw the whole screen again"},
    {"F1, ?", "this help"},
    {"Esc, q", "leave the viewer"},
};

class HistoryViewer {
 public:
  HistoryViewer(Screen& screen, ViewerSetup& setup) : screen_(screen), setup_(setup) {
    state_.directory = setup.mailerDirectory;
    state_.names = setup.names;
  }

  ViewerResult Run() {
    ScreenLayer layer(screen_, [this] { DrawAgain(); });
    layout_ = ListLayout::For(screen_.cells());
    Open();
    state_.shownName = state_.names.outbound.substr(0, 12);
    if (ShowFile()) KeyLoop();
    state_.file.reset();
    screen_.CloseWindow(list_);
    screen_.CloseWindow(main_);
    return std::move(result_);
  }

 private:
  void Open() {
    const int columns = screen_.cells().columns();
    screen_.OpenWindow(main_, 1, 1, columns - 1, layout_.listRows + 2, kBlack, kLightGrey);
    screen_.SetFrame(main_, kSingleFrame, kLightCyan, kLightGrey, false);
    screen_.GoTo(2, 1);
    screen_.SetForeground(kWhite);
    screen_.WriteText(ColumnHeader(layout_));
    screen_.EndLine();
    screen_.WriteText(" " + std::string(static_cast<std::size_t>(columns - 4), '-'));
    screen_.EndLine();
    screen_.OpenWindow(list_, 2, 3, layout_.listWidth, layout_.listRows, kBlack, kLightGrey);
    screen_.HideCursor();
  }

  void DrawTitle() {
    screen_.SetTitle(main_, " VAMO " + state_.shownName + " ", kBlue, kLightGrey);
  }

  // The key line, below the list; it names F1 for the rest of the keys and,
  // where there is room, the position in the list. A search asks for its
  // address there, and says there when it found nothing.
  void DrawKeyLine() {
    const auto width = static_cast<std::size_t>(layout_.listWidth);
    std::string line;
    if (!prompt_.empty()) {
      line = prompt_;
    } else if (!notice_.empty()) {
      line = " " + notice_;
    } else {
      line = PositionKeyLine(width, state_.currentRecord, state_.lastRecord);
    }
    line = PadRight(line, width);
    screen_.SetForeground(kWhite);
    screen_.SetBackground(kCyan);
    screen_.GoTo(1, layout_.listRows + 2);
    screen_.WriteText(line);
    screen_.SetForeground(kBlack);
    screen_.SetBackground(kLightGrey);
  }

  // Title, key line, the file and its initial view; false when the run ends.
  bool ShowFile() {
    DrawTitle();
    OpenResult opened = setup_.files.Open(state_.ShownPath(), OpenMode::kRead);
    std::optional<std::uint64_t> count =
        opened.file ? WholeRecordCount(*opened.file, kCallRecordSize) : std::nullopt;
    // The scan deletes the inbound file while it holds no call: that is an
    // empty history, not a missing one.
    const bool deletedAsEmpty = !opened.file && opened.error == FileError::kNotFound &&
                                !state_.ShowsOutbound();
    if (!count && !deletedAsEmpty) {
      DrawKeyLine();
      End(3, {"Can't find " + state_.shownName});
      return false;
    }
    state_.file = std::move(opened.file);
    state_.lastRecord =
        static_cast<std::int32_t>(std::min<std::uint64_t>(count.value_or(0), 0x7FFFFFFF)) - 1;
    state_.record = CallRecord{};

    if (state_.lastRecord > layout_.listRows) {
      state_.currentRecord = state_.lastRecord;
      state_.currentRow = layout_.listRows;
      DrawKeyLine();
      return FillList(state_.lastRecord - (layout_.listRows - 1));
    }
    state_.currentRecord = 0;
    state_.currentRow = 1;
    DrawKeyLine();
    if (!FillList(0)) return false;
    return state_.Empty() || DrawRecordRow(0, 1);
  }

  // The terminal took another size: the same calls, the highlight on the
  // same one, laid out for the new size. The record buffer is kept (a
  // window over the list may hold a corrected address in it).
  void DrawAgain() {
    layout_ = ListLayout::For(screen_.cells());
    Open();
    DrawTitle();
    const CallRecord buffer = state_.record;
    if (!state_.Empty() && !result_.end) {
      state_.currentRow = std::min(state_.currentRow, layout_.listRows);
      std::int32_t first = state_.currentRecord - state_.currentRow + 1;
      // A bigger page shows more of the calls before rather than blank rows.
      if (first + layout_.listRows - 1 > state_.lastRecord)
        first = std::max(state_.lastRecord - layout_.listRows + 1, 0);
      state_.currentRow = state_.currentRecord - first + 1;
      if (FillList(first)) {
        state_.record = buffer;
        HighlightRow(state_.currentRow);
      }
    }
    state_.record = buffer;
    DrawKeyLine();
  }

  void KeyLoop() {
    for (;;) {
      if (!state_.Empty()) HighlightRow(state_.currentRow);
      DrawKeyLine();
      const std::uint8_t code = screen_.ReadKeyCode();
      if (result_.end) return;
      if (!notice_.empty()) notice_.clear();
      if (code == key_code::kEsc || code == 'q') return;
      if (!Act(code) || result_.end) return;
    }
  }

  // False when the run ends.
  bool Act(std::uint8_t code) {
    switch (code) {
      case key_code::kDown: return Down();
      case key_code::kUp: return Up();
      case key_code::kHome: return Home();
      case key_code::kEnd: return EndKey();
      case key_code::kPageUp: return PageUp();
      case key_code::kPageDown: return PageDown();
      case key_code::kEnter:
        if (state_.Empty()) return true;
        return ShowNode();
      case key_code::kAltG:
        return OpenScreen(setup_.screens.usageGraph, true);
      case key_code::kAltT:
        return OpenScreen(setup_.screens.summary, true);
      case key_code::kAltD:
        return OpenScreen(setup_.screens.todayAtGlance, false);
      case key_code::kAltS:
        state_.file.reset();
        state_.shownName = (state_.ShowsOutbound() ? state_.names.inbound
                                                   : state_.names.outbound).substr(0, 12);
        return ShowFile();
      case key_code::kF1:
      case '?':
        ShowKeyHelp(screen_, "Keys of the history viewer", kViewerKeys);
        return true;
      case 'd': return GoToDay();
      case '/': return Search(true, true);
      case 'n': return Search(false, true);
      case 'N': return Search(false, false);
      default:
        screen_.WriteText(std::string(1, static_cast<char>(kBellCharacter)));
        return true;
    }
  }

  bool ShowNode() {
    NodeWindowResult shown = ShowNodeInformation(screen_, state_, setup_.files,
                                                 setup_.nodelist, setup_.tariff);
    names_.clear();  // a corrected address may name another system
    if (result_.end) return false;
    if (!shown.end) return true;
    std::vector<std::string> message;
    if (!shown.message.empty()) message.push_back(shown.message);
    End(shown.end->exitCode, std::move(message));
    return false;
  }

  bool Continue(MaybeRunEnd end) {
    if (result_.end) return false;
    if (!end) return true;
    End(end->exitCode, {});
    return false;
  }

  // The usage graph and the summary read the history file, so the current
  // record is read again after them; an empty history has none to read.
  bool OpenScreen(const ViewerScreen& open, bool readsHistory) {
    if (!open) return true;
    if (!Continue(open(screen_, state_))) return false;
    if (!readsHistory || state_.Empty()) return true;
    return DrawRecordRow(state_.currentRecord, state_.currentRow);
  }

  bool Down() {
    if (state_.currentRecord >= state_.lastRecord) return true;
    if (!DrawRecordRow(state_.currentRecord, state_.currentRow)) return false;
    if (state_.currentRow < layout_.listRows)
      ++state_.currentRow;
    else
      screen_.ScrollUp();
    ++state_.currentRecord;
    return DrawRecordRow(state_.currentRecord, state_.currentRow);
  }

  bool Up() {
    if (state_.currentRecord <= 0) return true;
    if (!DrawRecordRow(state_.currentRecord, state_.currentRow)) return false;
    if (state_.currentRow > 1)
      --state_.currentRow;
    else
      screen_.ScrollDown();
    --state_.currentRecord;
    return DrawRecordRow(state_.currentRecord, state_.currentRow);
  }

  bool Home() {
    if (state_.Empty()) return true;
    if (!FillList(0)) return false;
    state_.currentRecord = 0;
    state_.currentRow = 1;
    return DrawRecordRow(0, 1);
  }

  // The last page; a history that fits on one page keeps its first record on
  // row 1 and the highlight goes to its last record.
  bool EndKey() {
    if (state_.Empty()) return true;
    const std::int32_t first = std::max(state_.lastRecord - (layout_.listRows - 1), 0);
    if (!FillList(first)) return false;
    state_.currentRecord = state_.lastRecord;
    state_.currentRow = state_.lastRecord - first + 1;
    return true;
  }

  bool PageUp() {
    const std::int32_t target = state_.currentRecord - layout_.PageStep();
    if (target < 1) return true;
    std::int32_t first = target - state_.currentRow + 1;
    if (first < 0) {
      first = 0;
      state_.currentRow = target + 1;
    }
    if (!FillList(first)) return false;
    state_.currentRecord = target;
    return DrawRecordRow(target, state_.currentRow);
  }

  bool PageDown() {
    const std::int32_t target = state_.currentRecord + layout_.PageStep();
    if (target >= state_.lastRecord) return true;
    if (!FillList(target - state_.currentRow + 1)) return false;
    state_.currentRecord = target;
    return DrawRecordRow(target, state_.currentRow);
  }

  // A question in the key line; the answer, or nullopt after Esc.
  std::optional<std::string> Ask(const char* label, const std::string& offered,
                                 std::size_t length) {
    prompt_ = label;
    DrawKeyLine();
    // After a change of size the key line is on another row.
    const auto place = [this, label] {
      screen_.SetForeground(kWhite);
      screen_.SetBackground(kCyan);
      screen_.GoTo(static_cast<int>(std::string_view(label).size()) + 1, layout_.listRows + 2);
    };
    std::optional<std::string> typed = screen_.EditLine(offered, length, place);
    screen_.SetForeground(kBlack);
    screen_.SetBackground(kLightGrey);
    prompt_.clear();
    if (!typed) return std::nullopt;
    const std::size_t begin = typed->find_first_not_of(' ');
    if (begin == std::string::npos) return std::nullopt;
    return typed->substr(begin, typed->find_last_not_of(' ') + 1 - begin);
  }

  // "d": the first call of the typed day, or of the next day with calls.
  bool GoToDay() {
    const std::optional<std::string> typed = Ask(kDayLabel, "", kDayLength);
    if (!typed) return true;
    const LocalDateTime today = setup_.clock ? setup_.clock->Now() : LocalDateTime{};
    const std::optional<PackedDateTime> day = ParseDayText(*typed, today);
    if (!day) {
      notice_ = "Not a day: " + *typed;
      return true;
    }
    if (state_.Empty() || !state_.file) {
      notice_ = "No call on or after " + *typed;
      return true;
    }
    const FoundRecord found = FirstCallFromDay(*state_.file, state_.lastRecord, *day);
    if (found.failed) {
      notice_ = "Can't read " + state_.shownName;
      return true;
    }
    if (!found.record) {
      notice_ = "No call on or after " + *typed;
      return true;
    }
    return MoveTo(*found.record);
  }

  // "/" asks for an address or a name (the last one sought is offered
  // again), "n" seeks it again forward and "N" backward, going round at the
  // ends. An address matches from its beginning; a name anywhere in the
  // system's or the sysop's name in the nodelist, which is then shown.
  bool Search(bool ask, bool forward) {
    if (ask || sought_.empty()) {
      const std::optional<std::string> typed = Ask(kSearchLabel, sought_, kSearchLength);
      if (!typed) return true;
      sought_ = *typed;
    }
    if (state_.Empty() || !state_.file) {
      notice_ = "No call to " + sought_;
      return true;
    }
    const bool address = IsAddressText(sought_);
    const FoundRecord found = FindCall(
        *state_.file, state_.lastRecord, state_.currentRecord, forward,
        [this, address](const CallRecord& record) {
          if (address) return AddressOf(record).starts_with(sought_);
          const NodeNames& names = names_.Of(record);
          return NameContains(names.system, sought_) || NameContains(names.sysop, sought_);
        });
    if (!found.record) {
      notice_ = found.failed ? "Can't read " + state_.shownName + " to its end"
                             : "No call to " + sought_;
      return true;
    }
    if (!MoveTo(*found.record)) return false;
    if (!address) {
      const NodeNames& names = names_.Of(state_.record);
      notice_ = "Found " + AddressOf(state_.record) + " " + names.system + ", " + names.sysop;
    }
    return true;
  }

  // The highlight on the record: on its row when it is on the page, else on
  // a page that keeps the highlight's row where the list allows.
  bool MoveTo(std::int32_t target) {
    const std::int32_t shownFirst = state_.currentRecord - state_.currentRow + 1;
    if (target < shownFirst || target >= shownFirst + layout_.listRows) {
      std::int32_t first = std::max(target - state_.currentRow + 1, 0);
      if (first + layout_.listRows - 1 > state_.lastRecord)
        first = std::max(state_.lastRecord - layout_.listRows + 1, 0);
      if (!FillList(first)) return false;
      state_.currentRow = target - first + 1;
    } else {
      if (!DrawRecordRow(state_.currentRecord, state_.currentRow)) return false;
      state_.currentRow = target - shownFirst + 1;
    }
    state_.currentRecord = target;
    return DrawRecordRow(target, state_.currentRow);
  }

  bool FillList(std::int32_t first) {
    int row = 1;
    for (std::int32_t index = first; index <= state_.lastRecord && row <= layout_.listRows;
         ++index, ++row) {
      if (!DrawRecordRow(index, row)) return false;
    }
    for (; row <= layout_.listRows; ++row) {
      screen_.GoTo(1, row);
      screen_.ClearLine();
    }
    return true;
  }

  bool DrawRecordRow(std::int32_t index, int row) {
    const std::optional<CallRecord> record =
        ReadCallRecord(*state_.file, static_cast<std::uint64_t>(index));
    if (!record) {
      SeekError(index);
      return false;
    }
    state_.record = *record;
    WriteRow(row, kLightGrey);
    return true;
  }

  void HighlightRow(int row) {
    WriteRow(row, kCyan);
    screen_.SetBackground(kLightGrey);
  }

  // The record buffer's line in the given background; the rest of the row,
  // if any, in the list colours. A line never runs into the next row.
  void WriteRow(int row, std::uint8_t background) {
    std::string line = CallListLine(state_.record, layout_.addressWidth);
    if (layout_.nameWidth > 0) {
      // The name column starts where the costs end (a widened number pushes it).
      line.resize(std::max(line.size(), kClassicListWidth - 1 + layout_.addressWidth -
                                            kClassicAddressWidth),
                  ' ');
      line += " " + names_.Of(state_.record).system.substr(0, layout_.nameWidth);
    }
    const auto width = static_cast<std::size_t>(layout_.listWidth);
    if (line.size() > width) line.resize(width);
    screen_.GoTo(1, row);
    screen_.SetBackground(background);
    screen_.WriteText(line);
    screen_.SetBackground(kLightGrey);
    if (line.size() < width) screen_.WriteText(std::string(width - line.size(), ' '));
  }

  void SeekError(std::int32_t index) {
    const std::optional<std::uint64_t> count = WholeRecordCount(*state_.file, kCallRecordSize);
    const bool atEnd = !count || static_cast<std::uint64_t>(index) >= *count;
    const std::string first = "Error seeking " + std::to_string(index) + "    ";
    const std::string second = PadLeft(atEnd ? "TRUE" : "FALSE", 6);
    screen_.GoTo(1, 1);
    End(1, {first, second});
  }

  void End(int exitCode, std::vector<std::string> message) {
    for (const std::string& line : message) {
      screen_.WriteText(line);
      screen_.EndLine();
    }
    result_.end = RunEnd{exitCode};
    result_.message = std::move(message);
  }

  Screen& screen_;
  ViewerSetup& setup_;
  ViewerState state_;
  ListLayout layout_;
  Window main_;
  Window list_;
  ViewerResult result_;
  NodeNameCache names_{setup_.nodelist, setup_.tariff};
  std::string sought_;   // the address (or its beginning) or name searched last
  std::string prompt_;   // the question in the key line while one is asked
  std::string notice_;  // shown in the key line until the next key
};

}  // namespace

ViewerResult RunHistoryViewer(Screen& screen, ViewerSetup& setup) {
  return HistoryViewer(screen, setup).Run();
}

}  // namespace vamo
