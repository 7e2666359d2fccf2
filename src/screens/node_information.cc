#include "screens/node_information.h"

#include <string>

#include "frame/node_address.h"
#include "frame/text_format.h"
#include "history/call_cost.h"
#include "base/packed_date_time.h"
#include "nodelist/name_case.h"

namespace vamo {
namespace {

constexpr int kValueColumn = 45;
constexpr int kWindowWidth = 65;
// A value of the right-hand column ends at the frame, never in the next row.
constexpr std::size_t kValueRoom = kWindowWidth - kValueColumn + 1;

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
             const TariffSettings& tariff)
      : screen_(screen), viewer_(viewer), files_(files), nodelist_(nodelist), tariff_(tariff) {}

  NodeWindowResult Run() {
    screen_.OpenWindow(window_, 8, 6, kWindowWidth, 15, kBlack, kLightGrey);
    screen_.SetFrame(window_, kDoubleFrame, kLightCyan, kLightGrey, true);
    screen_.SetTitle(window_, " Node Information ", kBlue, kLightGrey);
    MaybeRunEnd end = LookUp();
    if (!end) {
      DrawCall();
      DrawNode();
      end = KeyLoop();
    }
    screen_.HideCursor();
    screen_.CloseWindow(window_);
    return {end, failure_};
  }

 private:
  MaybeRunEnd LookUp() {
    node_ = NodeFound{};
    const NodeLookup lookup = LookUpNode(nodelist_, tariff_, AddressOf(viewer_.record), node_.summary);
    node_.found = lookup.found;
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
    Write(15, 6, kRed, PadLeft(FormatHundredths(record.cost), 10));
    Write(15, 8, kRed, FormatCount(record.bytesReceived));
    Write(15, 9, kRed, FormatCount(record.bytesSent));
    Write(15, 11, kRed, RightAligned(record.filesReceived, 10));
    Write(15, 12, kRed, RightAligned(record.filesSent, 10));
    Write(15, 14, kRed, RightAligned(record.highCps, 10));
  }

  // The right-hand column from the address down, the zone and the holiday mark.
  void DrawNode() {
    const CallRecord& record = viewer_.record;
    const NodeAddress address = AddressOf(record);
    Write(kValueColumn, 3, kRed,
          FormatAddress(address.zone, address.net, address.node, address.point)
              .substr(0, kValueRoom));
    if (node_.found) {
      const NodeSummary& node = node_.summary;
      Write(kValueColumn, 4, kRed, ProperCase(node.systemName.substr(0, 20)));
      Write(kValueColumn, 5, kRed, ProperCase(node.location.substr(0, 20)));
      Write(kValueColumn, 6, kRed, ProperCase(node.sysopName).substr(0, kValueRoom));
      Write(kValueColumn, 7, kRed, node.phoneNumber.substr(0, kValueRoom));
      Write(kValueColumn, 8, kRed, std::to_string(node.baudRate));
      // A zone number the tariff does not define has no name to show.
      const std::size_t zone = node.tariffZone;
      if (zone >= 1 && zone <= tariff_.zones.size())
        Write(kValueColumn, 11, kWhite, tariff_.zones[zone - 1].name.substr(0, kValueRoom));
    }
    const DateTimeFields end = UnpackDateTime(record.endTime);
    if (IsHoliday(tariff_, end.day, end.month))
      Write(kValueColumn, 14, node_.found ? kWhite : kRed, "Holyday");
  }

  // Blanks the values of the right-hand column, the zone and the holiday mark.
  void ClearNode() {
    for (int row : {3, 4, 5, 6, 7, 8, 11, 14})
      Write(kValueColumn, row, kBlack, std::string(kValueRoom, ' '));
  }

  MaybeRunEnd KeyLoop() {
    for (;;) {
      const std::uint8_t code = screen_.ReadKeyCode();
      screen_.ShowCursor();
      if (code != key_code::kAltA) break;
      // The field starts empty, also on the screen.
      Write(kValueColumn, 3, kRed, std::string(kValueRoom, ' '));
      screen_.GoTo(kValueColumn, 3);
      const NodeAddress typed = ParseAddress(screen_.ReadLine(17));
      viewer_.record.zone = static_cast<std::int16_t>(typed.zone);
      viewer_.record.net = static_cast<std::int16_t>(typed.net);
      viewer_.record.node = static_cast<std::int16_t>(typed.node);
      viewer_.record.point = static_cast<std::int16_t>(typed.point);
      changed_ = true;
      screen_.HideCursor();
      // The entry is shown as it was understood, with its node's entry.
      if (MaybeRunEnd end = LookUp()) return end;
      ClearNode();
      DrawNode();
    }
    if (changed_ && !StoreRecord()) {
      failure_ = "Can't write " + viewer_.ShownPath() + ": the corrected address is not stored";
      return RunEnd{kStoreFailureCode};
    }
    return std::nullopt;
  }

  // The viewer reads its file through a read-only handle; the one record
  // goes back through a handle of its own. The file keeps its last-write
  // time: on the outbound file that time is where the next scan of the log
  // goes on, and a correction must not make it skip the lines since.
  [[nodiscard]] bool StoreRecord() {
    OpenResult opened = files_.Open(viewer_.ShownPath(), OpenMode::kReadWrite);
    if (!opened.file) return false;
    const std::optional<PackedDateTime> stamp = opened.file->Stamp();
    return stamp &&
           WriteCallRecord(*opened.file, static_cast<std::uint64_t>(viewer_.currentRecord),
                           viewer_.record) &&
           opened.file->SetStamp(*stamp);
  }

  // A correction the user typed and that was lost must not pass unsaid.
  static constexpr int kStoreFailureCode = 1;

  Screen& screen_;
  ViewerState& viewer_;
  FileSystem& files_;
  Nodelist& nodelist_;
  const TariffSettings& tariff_;
  Window window_;
  NodeFound node_;
  bool changed_ = false;
  std::string failure_;
};

}  // namespace

NodeWindowResult ShowNodeInformation(Screen& screen, ViewerState& viewer, FileSystem& files,
                                     Nodelist& nodelist, const TariffSettings& tariff) {
  return NodeWindow(screen, viewer, files, nodelist, tariff).Run();
}

}  // namespace vamo
