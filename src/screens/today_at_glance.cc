/*
 * Shows the day file in a window, one day at a time, and on request the sums or averages over the
 * whole file. The constructor opens the file, fixes the number of days and picks the newest; Run
 * then draws the window and loops, showing the current day before it waits for a key. Both views
 * turn their data into one array of eight figures, which kFields places on the rows. Draw is also
 * the layer's callback, so the view in use and its data are kept as members.
 */
#include "screens/today_at_glance.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "base/wrapping_sum.h"
#include "frame/text_format.h"
#include "history/calendar.h"
#include "history/day_record.h"
#include "history/history_files.h"
#include "textui/help_window.h"
#include "textui/key_codes.h"

namespace vamo {
namespace {

constexpr int kLabelColumn = 2;
constexpr int kValueColumn = 26;
// Counts and blank fields are written at this full width, columns 26 to 39, so that a short figure
// wipes out a longer one from the day shown before.
constexpr std::size_t kValueWidth = 14;
constexpr int kWeekdayColumn = 14;
constexpr int kDateColumn = 32;
constexpr int kHeadingRow = 2;
constexpr int kNoteColumn = 4;
constexpr int kNoteRow = 15;
constexpr std::size_t kDaysPerRead = 4096;

constexpr KeyHelp kGlanceKeys[] = {
    {"Left, Right", "the day before, the day after"},
    {"Home, End", "the first day, the newest day"},
    {"Alt-S", "the totals of all days (any key goes back)"},
    {"Alt-A", "the average day (any key goes back)"},
    {"F1, ?", "this help"},
    {"other keys", "back to the history viewer"},
};

constexpr char kHeadingLabel[] = "  Weekday :           Date :   ";
constexpr const char* kWeekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The eight figures of a day in the order of the window, with their rows.
struct FigureField {
  int row;
  bool bytes;  // a byte total; the others are counts
};
// FiguresOf and AsFigures must list their values in this order, since they are matched by position
// alone. Rows 7, 10 and 13 are left out because WriteLabels puts the separating lines there.
constexpr std::array<FigureField, 8> kFields{{
    {4, false},   // inbound mail calls
    {5, false},   // outbound mail calls
    {6, false},   // human callers
    {8, false},   // files sent
    {9, true},    // bytes sent
    {11, false},  // files received
    {12, true},   // bytes received
    {14, false},  // RINGs counted
}};
using Figures = std::array<double, 8>;

Figures FiguresOf(const DayRecord& day) {
  return {double(day.inboundCalls), double(day.outboundCalls), double(day.humanCallers),
          double(day.filesSent),    double(day.bytesSent),     double(day.filesReceived),
          double(day.bytesReceived), double(day.connects)};
}

// The sums of all days: the counts in 32 bits, wrapping like the day file's
// own counters, the bytes in doubles.
struct DayTotals {
  std::int32_t inboundCalls = 0, outboundCalls = 0, humanCallers = 0, filesSent = 0,
               filesReceived = 0, connects = 0;
  double bytesSent = 0, bytesReceived = 0;

  void Add(const DayRecord& day) {
    inboundCalls = WrappingSum(inboundCalls, std::int32_t{day.inboundCalls});
    outboundCalls = WrappingSum(outboundCalls, std::int32_t{day.outboundCalls});
    humanCallers = WrappingSum(humanCallers, std::int32_t{day.humanCallers});
    filesSent = WrappingSum(filesSent, std::int32_t{day.filesSent});
    filesReceived = WrappingSum(filesReceived, std::int32_t{day.filesReceived});
    connects = WrappingSum(connects, std::int32_t{day.connects});
    bytesSent += day.bytesSent;
    bytesReceived += day.bytesReceived;
  }

  Figures AsFigures() const {
    return {double(inboundCalls), double(outboundCalls), double(humanCallers),
            double(filesSent),    bytesSent,             double(filesReceived),
            bytesReceived,        double(connects)};
  }
};

std::string Line(std::size_t count) { return std::string(count, '\xC4'); }

class TodayAtGlance {
 public:
  TodayAtGlance(Screen& screen, FileSystem& files, const std::string& path) : screen_(screen) {
    OpenResult opened = files.Open(path, OpenMode::kRead);
    file_ = std::move(opened.file);
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::optional<std::uint64_t> count;
    if (file_) count = WholeRecordCount(*file_, kDayRecordSize);
    // Beyond 2^31 days the index would not fit; no real file comes near.
    if (count) days_ = static_cast<std::int64_t>(std::min<std::uint64_t>(*count, 0x7FFFFFFF));
    // With no days this is -1, the mark for no current day that ShowDay tests before it touches
    // the file.
    current_ = days_ - 1;
    // Blank fields alone would look like a day of nothing.
    if (!file_ && opened.error == FileError::kNotFound)
      note_ = "Can't find " + name;
    else if (!count)
      note_ = "Can't read " + name;
    else if (days_ == 0)
      note_ = "No day in " + name + " yet";
  }

  void Run() {
    ScreenLayer layer(screen_, [this] { Draw(); });
    Draw();
    for (;;) {
      ShowDay();
      switch (screen_.ReadKeyCode()) {
        // The steps keep current_ between 0 and days_ - 1, or at -1 when there are no days. With 3
        // days Right stops at 2; with none, -1 < -1 fails and it stays put.
        case key_code::kLeft:
          if (current_ > 0) --current_;
          break;
        case key_code::kRight:
          if (current_ < days_ - 1) ++current_;
          break;
        // Unlike End, Home needs the test: 0 without any day would send ShowDay to a record that
        // isn't there, or through a null file_.
        case key_code::kHome:
          if (days_ > 0) current_ = 0;
          break;
        case key_code::kEnd:
          current_ = days_ - 1;
          break;
        case key_code::kAltS:
          ShowAllDays(false);
          break;
        case key_code::kAltA:
          ShowAllDays(true);
          break;
        case key_code::kF1:
        case '?':
          ShowKeyHelp(screen_, "Keys of today at a glance", kGlanceKeys);
          break;
        default:
          file_.reset();
          screen_.CloseWindow(window_);
          return;
      }
    }
  }

 private:
  // On 80x25 where the PC had it; on a bigger screen in the middle.
  void Draw() {
    const CellScreen& cells = screen_.cells();
    screen_.OpenWindow(window_, 20 + (cells.columns() - kScreenColumns) / 2,
                       5 + (cells.rows() - kScreenRows) / 2, 45, 15, kBlack, kLightGrey);
    screen_.SetFrame(window_, kDoubleFrame, kLightCyan, kLightGrey, true);
    screen_.SetTitle(window_, " Today at Glance ", kBlue, kLightGrey);
    // Labels go first because their trailing blanks run across the value columns and would wipe
    // figures already written.
    WriteLabels();
    if (!note_.empty()) {
      screen_.GoTo(kNoteColumn, kNoteRow);
      screen_.SetForeground(kRed);
      screen_.WriteText(note_.substr(0, 45 - kNoteColumn));
    }
    // This asks whether allDays_ holds a value, not what it holds: during Alt-S it holds false and
    // still selects the totals. It is set only while ShowAllDays is at work, so this branch serves
    // a redraw in that time.
    if (allDays_)
      WriteAllDays(*allDays_);
    else
      ShowDay();
  }

  void WriteLabels() {
    screen_.SetForeground(kBlack);
    const std::string rows[] = {
        "  Inbound mail calls                   ",
        "  Outbound mail calls                  ",
        "  Human callers                        ",
        "  " + Line(36) + " ",
        "  Files sent                           ",
        "  Bytes sent                           ",
        "  " + Line(36) + " ",
        "  Files received                       ",
        "  Bytes received                       ",
        "  " + Line(36) + " ",
        "  RING's counted                      ",
    };
    screen_.GoTo(kLabelColumn, kHeadingRow);
    screen_.WriteText(kHeadingLabel);
    // The strings fill rows 4 to 14 without a gap, so their order must agree with the rows in
    // kFields: the fifth, files sent, lands on row 8.
    int row = 4;
    for (const std::string& text : rows) {
      screen_.GoTo(kLabelColumn, row++);
      screen_.WriteText(text);
    }
  }

  // The current day, or blank fields when the file holds no day or the day
  // cannot be read.
  void ShowDay() {
    // current_ >= 0 also means that file_ is open, since days are counted only in an opened file.
    // A failed read ends in the same blanks as no day.
    const std::optional<DayRecord> day =
        current_ >= 0 ? ReadDayRecord(*file_, static_cast<std::uint64_t>(current_))
                      : std::nullopt;
    screen_.SetForeground(kYellow);
    if (day) {
      const DateTimeFields date = UnpackDateTime(day->day);
      screen_.GoTo(kWeekdayColumn, kHeadingRow);
      screen_.WriteText(kWeekdayNames[Weekday(date.day, date.month, date.year)]);
      screen_.GoTo(kDateColumn, kHeadingRow);
      screen_.WriteText(FormatDate(static_cast<std::uint16_t>(date.day),
                                   static_cast<std::uint16_t>(date.month), date.year));
    } else {
      screen_.GoTo(kWeekdayColumn, kHeadingRow);
      screen_.WriteText("   ");
      screen_.GoTo(kDateColumn, kHeadingRow);
      screen_.WriteText("        ");
    }
    screen_.SetForeground(kRed);
    if (day)
      WriteFigures(FiguresOf(*day), false);
    else
      WriteBlankFigures();
    screen_.SetForeground(kBlack);
  }

  // The totals (or the average day) of all days, until any key; then the day
  // view takes the heading row back.
  void ShowAllDays(bool average) {
    // The totals are read before allDays_ is set and stay in totals_, so a redraw while the key is
    // awaited needs no second pass over the file.
    totals_ = ReadTotals();
    allDays_ = average;
    WriteAllDays(average);
    screen_.ReadKeyCode();
    allDays_.reset();
    // The label reaches only to column 32; the end of the longer heading is covered when ShowDay
    // next writes the date, from that column on.
    screen_.GoTo(kLabelColumn, kHeadingRow);
    screen_.WriteText(kHeadingLabel);
  }

  void WriteAllDays(bool average) {
    const std::optional<DayTotals>& totals = totals_;
    screen_.GoTo(kLabelColumn, kHeadingRow);
    screen_.SetForeground(kWhite);
    const std::string count = FormatCount(static_cast<std::int32_t>(days_));
    screen_.WriteText(average ? "  Average for the last " + count + " days     "
                              : "  Summary for the last " + count + " days   ");
    screen_.SetForeground(average ? kLightCyan : kLightGreen);
    // An average of no days, or sums of a file that could not be read whole,
    // would be made-up figures.
    if (!totals || (average && days_ == 0)) {
      WriteBlankFigures();
    } else if (average) {
      // days_ is at least 1 here, as the branch above took the empty case. The averages go out as
      // amounts, since a cast to a count would drop the fraction: 7 calls in 2 days make 3.5.
      Figures figures = totals->AsFigures();
      for (double& value : figures) value /= static_cast<double>(days_);
      WriteFigures(figures, true);
    } else {
      WriteFigures(totals->AsFigures(), false);
    }
    screen_.SetForeground(kBlack);
  }

  // Counts were 32-bit integers before they became doubles, so the cast back is exact; averages
  // must come with allAmounts set.
  void WriteFigures(const Figures& figures, bool allAmounts) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      screen_.GoTo(kValueColumn, kFields[i].row);
      if (allAmounts || kFields[i].bytes)
        screen_.WriteText(FormatAmount(figures[i], kValueWidth));
      else
        screen_.WriteText(
            PadLeft(FormatCount(static_cast<std::int32_t>(figures[i])), kValueWidth));
    }
  }

  void WriteBlankFigures() {
    for (const FigureField& field : kFields) {
      screen_.GoTo(kValueColumn, field.row);
      screen_.WriteText(std::string(kValueWidth, ' '));
    }
  }

  // Every day of the file, many records per read.
  std::optional<DayTotals> ReadTotals() {
    // With no days the loop below is skipped, file_ stays untouched and the totals are all zero.
    DayTotals totals;
    std::vector<std::uint8_t> block;
    // first is the index of the next day to read. 10000 days take three reads, of 4096, 4096 and
    // 1808 records, with first at 0, 4096 and 8192.
    for (std::int64_t first = 0; first < days_;) {
      const auto count =
          static_cast<std::size_t>(std::min<std::int64_t>(kDaysPerRead, days_ - first));
      block.resize(count * kDayRecordSize);
      // One failed block gives up the whole sum, which WriteAllDays then shows as blanks.
      if (!ReadExactly(*file_, static_cast<std::uint64_t>(first) * kDayRecordSize, block))
        return std::nullopt;
      for (std::size_t i = 0; i < count; ++i)
        totals.Add(DecodeDayRecord(
            std::span<const std::uint8_t, kDayRecordSize>(block.data() + i * kDayRecordSize,
                                                          kDayRecordSize)));
      first += static_cast<std::int64_t>(count);
    }
    return totals;
  }

  Screen& screen_;
  Window window_;
  std::unique_ptr<RandomAccessFile> file_;
  std::int64_t days_ = 0;
  std::int64_t current_ = -1;
  // While the totals (false) or the average day (true) are shown.
  std::optional<bool> allDays_;
  std::optional<DayTotals> totals_;
  std::string note_;  // why there is no day to show
};

}  // namespace

void ShowTodayAtGlance(Screen& screen, FileSystem& files, const std::string& dayFilePath) {
  TodayAtGlance(screen, files, dayFilePath).Run();
}

}  // namespace vamo
