#include "screens/history_viewer.h"

#include "frame/node_address.h"
#include "frame/text_format.h"
#include "base/packed_date_time.h"
#include "screens/node_information.h"

namespace vamo {
namespace {

constexpr int kListRows = 20;
constexpr int kListWidth = 77;
constexpr int kPageStep = 19;
// With more records than this the viewer opens on the last page.
constexpr std::int32_t kLastRecordOfFirstPage = 20;

constexpr char kColumnHeader[] =
    "T# Day      Time     Address        Inbound   Outbound  FIn FOut  CPS  Costs ";

std::string KeyLine() {
  return std::string(" Alt-S=Swap-History  ") + '\x18' + "=Prev  " + '\x19' + "=Next" +
         std::string(34, ' ') + "ESC=End ";
}

std::string RightAligned(long long value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

class HistoryViewer {
 public:
  HistoryViewer(Screen& screen, ViewerSetup& setup) : screen_(screen), setup_(setup) {
    state_.directory = setup.mailerDirectory;
    state_.names = setup.names;
  }

  ViewerResult Run() {
    Open();
    if (ShowFile()) KeyLoop();
    state_.file.reset();
    screen_.CloseWindow(list_);
    screen_.CloseWindow(main_);
    return std::move(result_);
  }

 private:
  void Open() {
    screen_.OpenWindow(main_, 1, 1, 79, 22, kBlack, kLightGrey);
    screen_.SetFrame(main_, kSingleFrame, kLightCyan, kLightGrey, false);
    screen_.GoTo(2, 1);
    screen_.SetForeground(kWhite);
    screen_.WriteText(kColumnHeader);
    screen_.EndLine();
    screen_.WriteText(" " + std::string(76, '-'));
    screen_.EndLine();
    screen_.OpenWindow(list_, 2, 3, kListWidth, kListRows, kBlack, kLightGrey);
    screen_.HideCursor();
    state_.shownName = state_.names.outbound.substr(0, 12);
  }

  // Title, key line, the file and its initial view; false when the run ends.
  bool ShowFile() {
    screen_.SetTitle(main_, " VAMO " + state_.shownName + " ", kBlue, kLightGrey);
    screen_.SetForeground(kWhite);
    screen_.SetBackground(kCyan);
    screen_.GoTo(1, 22);
    screen_.WriteText(KeyLine());
    screen_.SetForeground(kBlack);
    screen_.SetBackground(kLightGrey);

    OpenResult opened = setup_.files.Open(state_.ShownPath(), OpenMode::kRead);
    const std::optional<std::uint64_t> count =
        opened.file ? WholeRecordCount(*opened.file, kCallRecordSize) : std::nullopt;
    if (!count) {
      End(3, {"Can't find " + state_.shownName});
      return false;
    }
    state_.file = std::move(opened.file);
    state_.lastRecord = static_cast<std::int32_t>(
        std::min<std::uint64_t>(*count, 0x7FFFFFFF)) - 1;
    state_.record = CallRecord{};

    if (state_.lastRecord > kLastRecordOfFirstPage) {
      if (!FillList(state_.lastRecord - (kListRows - 1))) return false;
      state_.currentRecord = state_.lastRecord;
      state_.currentRow = kListRows;
      return true;
    }
    if (!FillList(0)) return false;
    state_.currentRecord = 0;
    state_.currentRow = 1;
    return state_.Empty() || DrawRecordRow(0, 1);
  }

  void KeyLoop() {
    for (;;) {
      if (!state_.Empty()) HighlightRow(state_.currentRow);
      const std::uint8_t code = screen_.ReadKeyCode();
      if (code == key_code::kEsc) return;
      if (!Act(code)) return;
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
      default:
        screen_.WriteText(std::string(1, static_cast<char>(kBellCharacter)));
        return true;
    }
  }

  bool ShowNode() {
    NodeWindowResult shown = ShowNodeInformation(screen_, state_, setup_.files,
                                                 setup_.nodelist, setup_.tariff);
    if (!shown.end) return true;
    std::vector<std::string> message;
    if (!shown.message.empty()) message.push_back(shown.message);
    End(shown.end->exitCode, std::move(message));
    return false;
  }

  bool Continue(MaybeRunEnd end) {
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
    if (state_.currentRow < kListRows)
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
    const std::int32_t first = std::max(state_.lastRecord - (kListRows - 1), 0);
    if (!FillList(first)) return false;
    state_.currentRecord = state_.lastRecord;
    state_.currentRow = state_.lastRecord - first + 1;
    return true;
  }

  bool PageUp() {
    const std::int32_t target = state_.currentRecord - kPageStep;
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
    const std::int32_t target = state_.currentRecord + kPageStep;
    if (target >= state_.lastRecord) return true;
    if (!FillList(target - state_.currentRow + 1)) return false;
    state_.currentRecord = target;
    return DrawRecordRow(target, state_.currentRow);
  }

  bool FillList(std::int32_t first) {
    int row = 1;
    for (std::int32_t index = first; index <= state_.lastRecord && row <= kListRows;
         ++index, ++row) {
      if (!DrawRecordRow(index, row)) return false;
    }
    for (; row <= kListRows; ++row) {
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
    std::string line = CallListLine(state_.record);
    if (line.size() > kListWidth) line.resize(kListWidth);
    screen_.GoTo(1, row);
    screen_.SetBackground(background);
    screen_.WriteText(line);
    screen_.SetBackground(kLightGrey);
    if (line.size() < kListWidth) screen_.WriteText(std::string(kListWidth - line.size(), ' '));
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
  Window list_;
  ViewerResult result_;
};

}  // namespace

ViewerResult RunHistoryViewer(Screen& screen, ViewerSetup& setup) {
  return HistoryViewer(screen, setup).Run();
}

std::string CallListLine(const CallRecord& record) {
  const DateTimeFields end = UnpackDateTime(record.endTime);
  std::string line = RightAligned(record.task, 2);
  line += ' ';
  line += FormatDate(static_cast<std::uint16_t>(end.day), static_cast<std::uint16_t>(end.month),
                     end.year);
  line += ' ';
  line += FormatTime(static_cast<std::uint16_t>(end.hour), static_cast<std::uint16_t>(end.minute));
  line += ' ';
  line += FormatAddress(static_cast<std::uint16_t>(record.zone),
                        static_cast<std::uint16_t>(record.net),
                        static_cast<std::uint16_t>(record.node),
                        static_cast<std::uint16_t>(record.point));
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
