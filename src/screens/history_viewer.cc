#include "screens/history_viewer.h"

#include <algorithm>

#include "base/packed_date_time.h"
#include "frame/text_format.h"
#include "screens/call_list.h"
#include "screens/call_list_view.h"
#include "screens/node_calls.h"
#include "screens/node_information.h"
#include "screens/node_names.h"
#include "screens/viewer_find.h"
#include "textui/help_window.h"

namespace vamo {
namespace {

// The longest name is a nodelist name, whole.
constexpr std::size_t kSearchLength = kNameWidth;
constexpr std::size_t kDayLength = 10;  // yyyy-mm-dd

constexpr int kWheelStep = 3;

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
    {"f", "only the calls of this node, with their totals; again: all"},
    {"Ctrl-L", "draw the whole screen again"},
    {"wheel, click", "move in the list, highlight a call (Shift-drag selects text)"},
    {"m", "mouse off: the terminal selects text by dragging; again: on"},
    {"F1, ?", "this help"},
    {"Esc, q", "leave the viewer"},
};

class HistoryViewer {
 public:
  HistoryViewer(Screen& screen, ViewerSetup& setup)
      : screen_(screen),
        setup_(setup),
        remotes_(ReadRemoteSystems(setup.files,
                                   JoinPath(setup.mailerDirectory, kRemoteSystemsName))) {
    state_.directory = setup.mailerDirectory;
    state_.names = setup.names;
  }

  ViewerResult Run() {
    ScreenLayer layer(screen_, [this] { DrawAgain(); });
    list_.SetLayout(ListLayout::For(screen_.cells()));
    Open();
    state_.shownName = state_.names.outbound.substr(0, 12);
    if (ShowFile()) {
      mouse_ = screen_.ReportMouse(true);
      KeyLoop();
      if (mouse_) screen_.ReportMouse(false);
    }
    state_.file.reset();
    screen_.CloseWindow(listWindow_);
    screen_.CloseWindow(main_);
    return std::move(result_);
  }

 private:
  void Open() {
    const int columns = screen_.cells().columns();
    const ListLayout& layout = list_.layout();
    screen_.OpenWindow(main_, 1, 1, columns - 1, layout.listRows + 2, kBlack, kLightGrey);
    screen_.SetFrame(main_, kSingleFrame, kLightCyan, kLightGrey, false);
    screen_.GoTo(2, 1);
    screen_.SetForeground(kWhite);
    screen_.WriteText(ColumnHeader(layout));
    screen_.EndLine();
    DrawRule();
    screen_.OpenWindow(listWindow_, 2, 3, layout.listWidth, layout.listRows, kBlack, kLightGrey);
    screen_.HideCursor();
  }

  // The rule under the header; while one node's calls are shown, their
  // totals in it. Once the list window is open, its row 0 is the rule's row.
  void DrawRule() {
    const bool fromList = screen_.current() == &listWindow_;
    const auto width = static_cast<std::size_t>(screen_.cells().columns() - 3);
    const std::string rule = " " + std::string(width - 1, '-');
    const std::string totals = node_ ? NodeTotalsLine(*node_, width - 4) : std::string();
    screen_.GoTo(fromList ? 0 : 1, fromList ? 0 : 2);
    screen_.SetForeground(kWhite);
    screen_.WriteText(rule.substr(0, 3));
    screen_.SetForeground(kBlue);
    screen_.WriteText(totals);
    screen_.SetForeground(kWhite);
    screen_.WriteText(rule.substr(3 + totals.size()));
    screen_.SetForeground(kBlack);
  }

  void DrawTitle() {
    screen_.SetTitle(main_, " VAMO " + state_.shownName + " ", kBlue, kLightGrey);
  }

  // The key line, below the list; it names F1 for the rest of the keys and,
  // where there is room, the position in the list. A search asks for its
  // address there, and says there when it found nothing.
  void DrawKeyLine() {
    const ListLayout& layout = list_.layout();
    const auto width = static_cast<std::size_t>(layout.listWidth);
    std::string line;
    if (!prompt_.empty()) {
      line = prompt_;
    } else if (!notice_.empty()) {
      line = " " + notice_;
    } else {
      line = PositionKeyLine(width, list_.Position(), list_.Last(), list_.OneNode());
    }
    line = PadRight(line, width);
    screen_.SetForeground(kWhite);
    screen_.SetBackground(kCyan);
    screen_.GoTo(1, layout.listRows + 2);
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
    SetNode(std::nullopt);
    DrawKeyLine();
    return list_.Open();
  }

  // The terminal took another size: the same calls, the highlight on the
  // same one, laid out for the new size. The record buffer is kept (a
  // window over the list may hold a corrected address in it).
  void DrawAgain() {
    list_.SetLayout(ListLayout::For(screen_.cells()));
    Open();
    DrawTitle();
    const CallRecord buffer = state_.record;
    if (!list_.Empty() && !result_.end && list_.LayOutAgain()) {
      state_.record = buffer;
      list_.Highlight();
    }
    state_.record = buffer;
    DrawKeyLine();
  }

  void KeyLoop() {
    for (;;) {
      if (!list_.Empty()) list_.Highlight();
      DrawKeyLine();
      const KeyPress key = screen_.ReadKeyOrMouse();
      if (result_.end) return;
      if (!notice_.empty()) notice_.clear();
      if (key == kMouseKey) {
        if (!OnMouse(screen_.Mouse()) || result_.end) return;
        continue;
      }
      const std::uint8_t code = KeyCodeOf(key);
      if (code == key_code::kEsc || code == 'q') return;
      if (!Act(code) || result_.end) return;
    }
  }

  // False when the run ends.
  bool Act(std::uint8_t code) {
    switch (code) {
      case key_code::kDown: return list_.Down();
      case key_code::kUp: return list_.Up();
      case key_code::kHome: return list_.Home();
      case key_code::kEnd: return list_.End();
      case key_code::kPageUp: return list_.PageUp();
      case key_code::kPageDown: return list_.PageDown();
      case key_code::kEnter:
        if (list_.Empty()) return true;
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
      case 'f': return OneNodeOrAll();
      case 'm': return MouseOnOrOff();
      default:
        screen_.WriteText(std::string(1, static_cast<char>(kBellCharacter)));
        return true;
    }
  }

  // The wheel moves the highlight three calls, the list scrolling at its
  // ends; a click on a call highlights it.
  bool OnMouse(const MouseEvent& event) {
    using Kind = MouseEvent::Kind;
    if (event.kind == Kind::kWheelUp || event.kind == Kind::kWheelDown) {
      for (int step = 0; step < kWheelStep; ++step)
        if (!(event.kind == Kind::kWheelUp ? list_.Up() : list_.Down())) return false;
      return true;
    }
    // List row 1 is screen row 3, inside the frame.
    const int columns = screen_.cells().columns();
    if (event.column < 1 || event.column > columns - 2) return true;
    const std::optional<std::int32_t> position = list_.PositionOnRow(event.row - 2);
    return !position || list_.MoveTo(*position);
  }

  // "m": the mouse to the terminal again (dragging selects text without
  // Shift), or back to the list.
  bool MouseOnOrOff() {
    if (!screen_.ReportMouse(!mouse_)) {
      notice_ = "The terminal reports no mouse: dragging selects text";
      return true;
    }
    mouse_ = !mouse_;
    notice_ = mouse_ ? "Mouse on: wheel and click move in the list; Shift-drag selects text"
                     : "Mouse off: dragging selects text; m gives it to the list again";
    return true;
  }

  bool ShowNode() {
    const CallRecord before = state_.record;
    // Read when the window opens: a scan may have told more since.
    const RemoteSystems remotes =
        ReadRemoteSystems(setup_.files, JoinPath(setup_.mailerDirectory, kRemoteSystemsName));
    NodeWindowResult shown =
        ShowNodeInformation(screen_, state_, setup_.files, setup_.nodelist, setup_.tariff,
                            setup_.ownZone, &remotes);
    if (result_.end) return false;
    if (shown.end) {
      std::vector<std::string> message;
      if (!shown.message.empty()) message.push_back(shown.message);
      End(shown.end->exitCode, std::move(message));
      return false;
    }
    if (SameNode(before, state_.record)) return true;
    names_.clear();  // a corrected address may name another system
    // The corrected call is no longer the node's: its calls are counted
    // anew, and the highlight stays where the call was.
    if (!node_) return true;
    NodeCalls calls = CallsOfNode(*state_.file, state_.lastRecord, NodeRecord(*node_));
    if (calls.failed || calls.records.empty()) return ShowAll();
    const std::int32_t record = state_.currentRecord;
    SetNode(std::move(calls));
    return list_.MoveTo(list_.PositionFrom(record), true);
  }

  // "f": the calls of the highlighted call's node alone, their totals in
  // the rule under the header; again: every call, the highlight still on
  // the same one.
  bool OneNodeOrAll() {
    if (list_.OneNode()) return ShowAll();
    if (list_.Empty()) return true;
    NodeCalls calls = CallsOfNode(*state_.file, state_.lastRecord, state_.record);
    if (calls.failed) {
      notice_ = "Can't read " + state_.shownName + " to its end";
      return true;
    }
    const std::int32_t record = state_.currentRecord;
    SetNode(std::move(calls));
    return list_.MoveTo(list_.PositionFrom(record), true);
  }

  bool ShowAll() {
    const std::int32_t record = state_.currentRecord;
    SetNode(std::nullopt);
    return list_.MoveTo(record, true);
  }

  void SetNode(std::optional<NodeCalls> calls) {
    node_ = std::move(calls);
    list_.ShowOnly(node_ ? std::optional(node_->records) : std::nullopt);
    DrawRule();
  }

  static CallRecord NodeRecord(const NodeCalls& calls) {
    CallRecord record;
    record.zone = calls.zone;
    record.net = calls.net;
    record.node = calls.node;
    record.point = calls.point;
    return record;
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
    if (!readsHistory || list_.Empty()) return true;
    return list_.DrawCurrent();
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
      screen_.GoTo(static_cast<int>(std::string_view(label).size()) + 1,
                   list_.layout().listRows + 2);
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

  // "d": the first call of the typed day, or of the next day with calls
  // (of the node alone while its calls are shown).
  bool GoToDay() {
    const std::optional<std::string> typed = Ask(kDayLabel, "", kDayLength);
    if (!typed) return true;
    const LocalDateTime today = setup_.clock ? setup_.clock->Now() : LocalDateTime{};
    const std::optional<PackedDateTime> day = ParseDayText(*typed, today);
    if (!day) {
      notice_ = "Not a day: " + *typed;
      return true;
    }
    const std::string none = "No call on or after " + *typed;
    if (list_.Empty() || !state_.file) {
      notice_ = none;
      return true;
    }
    const FoundRecord found = FirstCallFromDay(*state_.file, state_.lastRecord, *day);
    if (found.failed) {
      notice_ = "Can't read " + state_.shownName;
      return true;
    }
    const std::int32_t position = found.record ? list_.PositionFrom(*found.record) : -1;
    if (position < 0 || position > list_.Last()) {
      notice_ = none;
      return true;
    }
    return list_.MoveTo(position);
  }

  // "/" asks for an address or a name (the last one sought is offered
  // again), "n" seeks it again forward and "N" backward, going round at the
  // ends. An address matches from its beginning; a name anywhere in the
  // system's or the sysop's name in the nodelist (or, for a node it lacks,
  // in what the remote said of itself), which is then shown.
  bool Search(bool ask, bool forward) {
    if (ask || sought_.empty()) {
      const std::optional<std::string> typed = Ask(kSearchLabel, sought_, kSearchLength);
      if (!typed) return true;
      sought_ = *typed;
    }
    if (list_.Empty() || !state_.file) {
      notice_ = "No call to " + sought_;
      return true;
    }
    const bool address = IsAddressText(sought_);
    const FoundRecord found = FindCall(
        *state_.file, state_.lastRecord, state_.currentRecord, forward,
        [this, address](const CallRecord& record) {
          if (node_ && !SameNode(record, NodeRecord(*node_))) return false;
          if (address) return AddressOf(record).starts_with(sought_);
          const NodeNames& names = names_.Of(record);
          return NameContains(names.system, sought_) || NameContains(names.sysop, sought_);
        });
    if (!found.record) {
      notice_ = found.failed ? "Can't read " + state_.shownName + " to its end"
                             : "No call to " + sought_;
      return true;
    }
    if (!list_.MoveTo(list_.PositionFrom(*found.record))) return false;
    if (!address) {
      const NodeNames& names = names_.Of(state_.record);
      notice_ = "Found " + AddressOf(state_.record) + " " + names.system + ", " + names.sysop;
    }
    return true;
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
  Window main_;
  Window listWindow_;
  ViewerResult result_;
  // What remote systems said of themselves, for names the nodelist lacks.
  const RemoteSystems remotes_;
  NodeNameCache names_{setup_.nodelist, setup_.tariff, &remotes_};
  CallListView list_{screen_, state_, names_, [this](std::int32_t index) { SeekError(index); }};
  std::optional<NodeCalls> node_;  // the node whose calls alone are shown
  bool mouse_ = false;   // the terminal reports the mouse to the list
  std::string sought_;   // the address (or its beginning) or name searched last
  std::string prompt_;   // the question in the key line while one is asked
  std::string notice_;  // shown in the key line until the next key
};

}  // namespace

ViewerResult RunHistoryViewer(Screen& screen, ViewerSetup& setup) {
  return HistoryViewer(screen, setup).Run();
}

}  // namespace vamo
