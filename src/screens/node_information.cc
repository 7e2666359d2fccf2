#include "screens/node_information.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "frame/node_address.h"
#include "frame/text_format.h"
#include "history/call_correction.h"
#include "history/call_cost.h"
#include "history/history_lock.h"
#include "base/packed_date_time.h"
#include "nodelist/name_case.h"
#include "platform/quiet_console.h"
#include "textui/help_window.h"

namespace vamo {
namespace {

constexpr int kValueColumn = 45;
constexpr int kWindowWidth = 65;
constexpr int kWindowHeight = 15;
// On a terminal wider than 80 columns the window grows this much, so that
// the longest address fits its field whole (65535:65535/65535.65535).
constexpr int kMostExtraWidth = 4;
constexpr std::size_t kLongestAddress = 23;
constexpr int kMessageRow = 15;

constexpr KeyHelp kNodeWindowKeys[] = {
    {"Alt-A", "correct the address of this call (and so its cost)"},
    {"  Enter", "  take the typed address"},
    {"  Esc", "  keep the address as it was"},
    {"F1, ?", "this help"},
    {"other keys", "close the window; a corrected address is stored"},
};

struct Label {
  int column, row;
  const char* text;
};
constexpr Label kLabels[] = {
    {2, 3, "Date      : "},  {2, 4, "Time      : "},  {2, 5, "Connected : "},
    {2, 6, "Costs     : "},  {2, 8, "Received  : "},  {2, 9, "Sent      : "},
    {2, 11, "Files in  : "}, {2, 12, "Files out : "}, {2, 14, "High CPS  : "},
    {32, 3, "Address   :"},  {32, 4, "System    :"},  {32, 5, "Location  :"},
    {32, 6, "Sysop     :"},  {32, 7, "Phone     :"},  {32, 8, "Baud      :"},
    {32, 9, "Modemflag :"},  {32, 11, "Timezone  :"},
};

struct NodeFound {
  bool found = false;
  NodeSummary summary;
};

std::string RightAligned(long long value, std::size_t width) {
  return PadLeft(std::to_string(value), std::max(width, std::to_string(value).size()));
}

NodeAddress AddressOf(const CallRecord& record) {
  return {static_cast<std::uint16_t>(record.zone), static_cast<std::uint16_t>(record.net),
          static_cast<std::uint16_t>(record.node), static_cast<std::uint16_t>(record.point)};
}

class NodeWindow {
 public:
  NodeWindow(Screen& screen, ViewerState& viewer, FileSystem& files, Nodelist& nodelist,
             const TariffSettings& tariff, std::uint8_t ownZone, const RemoteSystems* remotes)
      : screen_(screen),
        viewer_(viewer),
        files_(files),
        nodelist_(nodelist),
        tariff_(tariff),
        ownZone_(ownZone),
        remotes_(remotes),
        shown_(viewer.record) {}

  NodeWindowResult Run() {
    ScreenLayer layer(screen_, [this] { Draw(); });
    MaybeRunEnd end = LookUp();
    Draw();
    if (!end) end = KeyLoop();
    screen_.HideCursor();
    screen_.CloseWindow(window_);
    return {end, failure_};
  }

 private:
  // On 80x25 where the PC had it; on a bigger screen in the middle.
  void Draw() {
    const CellScreen& cells = screen_.cells();
    const int extra = std::clamp(cells.columns() - kScreenColumns, 0, kMostExtraWidth);
    width_ = kWindowWidth + extra;
    screen_.OpenWindow(window_, 8 + (cells.columns() - kScreenColumns) / 2 - extra / 2,
                       6 + (cells.rows() - kScreenRows) / 2, width_, kWindowHeight, kBlack,
                       kLightGrey);
    screen_.SetFrame(window_, kDoubleFrame, kLightCyan, kLightGrey, true);
    screen_.SetTitle(window_, " Node Information ", kBlue, kLightGrey);
    if (lookedUp_) {
      DrawCall();
      DrawNode();
      if (!message_.empty()) Write(2, kMessageRow, messageColour_, message_);
    }
  }

  // A value of the right-hand column ends at the frame, never in the next row.
  std::size_t ValueRoom() const { return static_cast<std::size_t>(width_ - kValueColumn + 1); }
  MaybeRunEnd LookUp() {
    node_ = NodeFound{};
    const NodeLookup lookup = LookUpNode(nodelist_, tariff_, AddressOf(viewer_.record), node_.summary);
    node_.found = lookup.found;
    lookedUp_ = !lookup.end;
    return lookup.end;
  }

  void Write(int column, int row, std::uint8_t colour, const std::string& text) {
    screen_.GoTo(column, row);
    screen_.SetForeground(colour);
    screen_.WriteText(text);
  }

  void DrawCall() {
    const CallRecord& record = viewer_.record;
    const DateTimeFields end = UnpackDateTime(record.endTime);
    Write(2, 1, kBlack, "Task :                        Record    : ");
    Write(9, 1, kYellow, RightAligned(record.task, 2));
    Write(45, 1, kYellow, std::to_string(viewer_.currentRecord));
    for (const Label& label : kLabels) Write(label.column, label.row, kBlack, label.text);
    Write(17, 3, kRed,
          FormatDate(static_cast<std::uint16_t>(end.day), static_cast<std::uint16_t>(end.month),
                     end.year));
    Write(20, 4, kRed,
          FormatTime(static_cast<std::uint16_t>(end.hour), static_cast<std::uint16_t>(end.minute)));
    Write(18, 5, kRed, FormatDuration(record.seconds));
    WriteCost();
    Write(15, 8, kRed, FormatCount(record.bytesReceived));
    Write(15, 9, kRed, FormatCount(record.bytesSent));
    Write(15, 11, kRed, RightAligned(record.filesReceived, 10));
    Write(15, 12, kRed, RightAligned(record.filesSent, 10));
    Write(15, 14, kRed, RightAligned(record.highCps, 10));
  }

  void WriteCost() { Write(15, 6, kRed, PadLeft(FormatHundredths(viewer_.record.cost), 10)); }

  // The call's price for the node its corrected address names, as the scan
  // would have priced it (a node the tariff cannot place costs one unit; the
  // window shows that node's entry, not the scan's warning).
  MaybeRunEnd PriceAgain() {
    SilentConsole quiet;
    CostContext context = MakeCostContext(tariff_, ownZone_, nodelist_, quiet);
    CallRecord& record = viewer_.record;
    const DateTimeFields end = UnpackDateTime(record.endTime);
    const std::uint16_t cost = CallCost(context, CallEnd{.seconds = record.seconds,
                                                         .address = AddressOf(record),
                                                         .day = end.day,
                                                         .month = end.month,
                                                         .year = end.year,
                                                         .hour = end.hour});
    if (context.end) return context.end;
    record.cost = cost;
    return std::nullopt;
  }

  // The right-hand column from the address down, the zone and the holiday mark.
  void DrawNode() {
    const CallRecord& record = viewer_.record;
    const NodeAddress address = AddressOf(record);
    // The whole address: cut, it would name another node.
    Write(kValueColumn, 3, kRed,
          AddressText(address.zone, address.net, address.node, address.point).substr(0, ValueRoom()));
    if (node_.found) {
      const NodeSummary& node = node_.summary;
      Write(kValueColumn, 4, kRed, ProperCase(node.systemName.substr(0, 20)));
      Write(kValueColumn, 5, kRed, ProperCase(node.location.substr(0, 20)));
      Write(kValueColumn, 6, kRed, ProperCase(node.sysopName).substr(0, ValueRoom()));
      Write(kValueColumn, 7, kRed, node.phoneNumber.substr(0, ValueRoom()));
      Write(kValueColumn, 8, kRed, std::to_string(node.baudRate));
      // A zone number the tariff does not define has no name to show.
      const std::size_t zone = node.tariffZone;
      if (zone >= 1 && zone <= tariff_.zones.size())
        Write(kValueColumn, 11, kWhite, tariff_.zones[zone - 1].name.substr(0, ValueRoom()));
    } else if (const RemoteSystem* remote = remotes_ ? remotes_->Find(address) : nullptr) {
      // As the remote wrote them: its own letter case.
      Write(kValueColumn, 4, kRed, remote->system.substr(0, 20));
      Write(kValueColumn, 5, kRed, remote->location.substr(0, 20));
      Write(kValueColumn, 6, kRed, remote->sysop.substr(0, ValueRoom()));
    }
    const DateTimeFields end = UnpackDateTime(record.endTime);
    if (IsHoliday(tariff_, end.day, end.month))
      Write(kValueColumn, 14, node_.found ? kWhite : kRed, "Holyday");
  }

  // Blanks the values of the right-hand column, the zone and the holiday mark.
  void ClearNode() {
    for (int row : {3, 4, 5, 6, 7, 8, 11, 14})
      Write(kValueColumn, row, kBlack, std::string(ValueRoom(), ' '));
  }

  // A line under the figures: a hint while the address is typed, or why a
  // typed address was refused.
  void ShowMessage(std::string text, std::uint8_t colour) {
    Write(2, kMessageRow, kBlack, std::string(static_cast<std::size_t>(width_ - 2), ' '));
    message_ = std::move(text);
    messageColour_ = colour;
    Write(2, kMessageRow, colour, message_);
  }

  MaybeRunEnd KeyLoop() {
    for (;;) {
      const std::uint8_t code = screen_.ReadKeyCode();
      if (code == key_code::kF1 || code == '?') {
        ShowKeyHelp(screen_, "Keys of the node information", kNodeWindowKeys);
        continue;
      }
      if (code == key_code::kAltA) {
        if (MaybeRunEnd end = CorrectAddress()) return end;
        continue;
      }
      if (!changed_) return std::nullopt;
      const CallStored stored = Store();
      if (stored.givenUp) {
        if (MaybeRunEnd end = KeepCallAsShown()) return end;
        continue;
      }
      failure_ = stored.failure;
      if (!failure_.empty()) return RunEnd{kStoreFailureCode};
      return std::nullopt;
    }
  }

  // Another run's turn with the history may take a while: the window says
  // so rather than stand still without a word, and Esc gives the correction
  // up meanwhile. Ctrl-C ends the viewer there as everywhere.
  CallStored Store() {
    const LockWaiting waiting{
        .begins =
            [this] {
              ShowMessage("Another vamop has the history; waiting up to " +
                              std::to_string(kHistoryLockWait.count()) + " seconds",
                          kRed);
              screen_.Show();
            },
        .between =
            [this](std::chrono::milliseconds most) {
              return screen_.ReadKeyWithin(most) != kEscKey;
            },
    };
    return StoreCallRecord(files_, viewer_.ShownPath(),
                           static_cast<std::uint64_t>(viewer_.currentRecord), shown_,
                           viewer_.record, waiting);
  }

  // The wait given up: the call as the history still has it, in a window
  // that stays open, so that the line saying so is read and Alt-A may try
  // again.
  MaybeRunEnd KeepCallAsShown() {
    viewer_.record = shown_;
    changed_ = false;
    if (MaybeRunEnd end = LookUp()) return end;
    ShowMessage("Given up waiting: nothing stored, the history is as it was", kRed);
    WriteCost();
    ClearNode();
    DrawNode();
    return std::nullopt;
  }

  // Alt-A: the field holds the address to edit. Esc leaves the call as it
  // was; a text that is no address, or whose numbers do not fit a call
  // record, is refused and stays to be mended. A taken address goes into
  // the record buffer, written into the history when the window closes,
  // and the right-hand column shows that node's entry (or none).
  MaybeRunEnd CorrectAddress() {
    const NodeAddress current = AddressOf(viewer_.record);
    std::string text = AddressText(current.zone, current.net, current.node, current.point);
    const std::size_t length = std::min(kLongestAddress, ValueRoom() - 1);
    ShowMessage("Enter takes the address, Esc keeps the old one", kBlack);
    for (;;) {
      screen_.GoTo(kValueColumn, 3);
      screen_.SetForeground(kRed);
      const std::optional<std::string> typed = screen_.EditLine(text, length);
      if (!typed) break;
      text = *typed;
      const TypedAddress parsed = ParseTypedAddress(text);
      if (parsed.address) {
        const CallRecord before = viewer_.record;
        viewer_.record.zone = static_cast<std::int16_t>(parsed.address->zone);
        viewer_.record.net = static_cast<std::int16_t>(parsed.address->net);
        viewer_.record.node = static_cast<std::int16_t>(parsed.address->node);
        viewer_.record.point = static_cast<std::int16_t>(parsed.address->point);
        changed_ = true;
        if (MaybeRunEnd end = LookUp()) return end;
        if (AddressOf(before) != AddressOf(viewer_.record)) {
          if (MaybeRunEnd end = PriceAgain()) return end;
        }
        break;
      }
      ShowMessage(parsed.tooBig ? "Not stored: each number of an address is 65535 at most"
                                : "Not an address: type zone:net/node or zone:net/node.point",
                  kRed);
    }
    ShowMessage("", kBlack);
    screen_.HideCursor();
    WriteCost();
    ClearNode();
    DrawNode();
    return std::nullopt;
  }

  // A correction the user typed and that was lost must not pass unsaid.
  static constexpr int kStoreFailureCode = 1;

  Screen& screen_;
  ViewerState& viewer_;
  FileSystem& files_;
  Nodelist& nodelist_;
  const TariffSettings& tariff_;
  const std::uint8_t ownZone_;
  const RemoteSystems* const remotes_;  // none: nothing the remotes said
  Window window_;
  int width_ = kWindowWidth;
  const CallRecord shown_;  // the call as read from the file, before a correction
  NodeFound node_;
  bool lookedUp_ = false;
  bool changed_ = false;
  std::string message_;
  std::uint8_t messageColour_ = kBlack;
  std::string failure_;
};

}  // namespace

NodeWindowResult ShowNodeInformation(Screen& screen, ViewerState& viewer, FileSystem& files,
                                     Nodelist& nodelist, const TariffSettings& tariff,
                                     std::uint8_t ownZone, const RemoteSystems* remotes) {
  return NodeWindow(screen, viewer, files, nodelist, tariff, ownZone, remotes).Run();
}

}  // namespace vamo
