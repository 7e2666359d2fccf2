#include "history/status_log_scanner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "base/packed_date_time.h"
#include "base/wrapping_sum.h"
#include "history/history_files.h"
#include "history/status_log_line.h"

namespace vamo {
namespace {

constexpr std::size_t kMaxLineLength = 255;

enum class Direction { kOutbound, kInbound };

// What is known of the call in progress. It is not cleared when a call ends:
// what the next call does not set again stays from the one before.
struct CallContext {
  Direction direction = Direction::kOutbound;
  double startTime = 0;  // hours since midnight, set by "Connect"
  std::string addressText;
  std::int32_t bytesReceived = 0;
  std::int32_t bytesSent = 0;
  std::uint16_t highCps = 0;
  std::uint8_t filesReceived = 0;
  std::uint8_t filesSent = 0;
};

std::int16_t PlusOne(std::int16_t value) {
  return WrappingSum(value, std::int16_t{1});
}

// Whole seconds from start to end, over midnight when end is the smaller,
// rounded half up and kept to 16 bits.
std::uint16_t CallSeconds(double startHours, double endHours) {
  double hours = endHours - startHours;
  if (hours < 0) hours += 24;
  const auto seconds = static_cast<std::int64_t>(std::floor(hours * 3600 + 0.5));
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds));
}

// Finished calls wait here and go to their file a block at a time: one
// write per block instead of one per call.
class PendingCalls {
 public:
  explicit PendingCalls(CallFile& file) : file_(file) { records_.reserve(kBlock); }

  // False when a full block could not be written.
  [[nodiscard]] bool Add(const CallRecord& record) {
    records_.push_back(record);
    return records_.size() < kBlock || Flush();
  }

  [[nodiscard]] bool Flush() {
    const bool written = records_.empty() || file_.Append(records_);
    records_.clear();
    return written;
  }

 private:
  static constexpr std::size_t kBlock = 512;
  CallFile& file_;
  std::vector<CallRecord> records_;
};

class LogScan {
 public:
  LogScan(Os& os, const ScanSettings& settings, const PriceCall& price,
          LineReader& log, PackedDateTime resumeMark, CallFile& outbound,
          CallFile& inbound)
      : os_(os),
        settings_(settings),
        price_(price),
        log_(log),
        resumeMark_(resumeMark),
        outbound_(outbound),
        inbound_(inbound) {
    context_.addressText.reserve(kMaxLineLength + 1);
  }

  // A line read is valid only until the next one is read: every step looks
  // at the line read last. A history file that cannot be written ends the
  // reading at once.
  void ReadAll() {
    std::string_view line;
    while (!atEnd_ && failedPath_.empty() && ReadLine(line)) HandleLine(line);
  }

  // The history file that could not be written, or empty.
  const std::string& failedPath() const { return failedPath_; }

  bool sawStamp() const { return sawStamp_; }
  const ScanCounts& counts() const { return counts_; }

  // Where the next scan goes on: the stamp of the last line read, or of a
  // later line read along with it, so the next scan does not take it again.
  PackedDateTime NextResumeMark() const {
    return std::max(current_.packed, followingStamp_);
  }

  // The totals gathered since the last day change belong to the day of the
  // last line read, whichever day that is.
  void FlushLastDay() { FlushDayTotals(DayKey(current_.packed)); }

  void FlushCalls() {
    if (!outbound_.Flush()) Fail(settings_.outboundPath);
    if (!inbound_.Flush()) Fail(settings_.inboundPath);
  }

 private:
  // A line the mailer may still be writing (no line end yet) is left for
  // the next scan, and so is everything after it.
  bool ReadLine(std::string_view& line) {
    if (log_.ReadLineView(line, kMaxLineLength) == LineStatus::kLine) return true;
    atEnd_ = true;
    return false;
  }

  // Reads a line that a step takes along with its own line; its stamp counts
  // only for the resume mark.
  bool ReadFollowingLine(std::string_view& line) {
    if (!ReadLine(line)) return false;
    ++counts_.newLines;
    if (line.size() > 2) {
      ReadStamp(line, current_.month, following_);
      followingStamp_ = following_.packed;
    }
    return true;
  }

  void ReadStamp(std::string_view line, int monthInForce, LogStamp& stamp) const {
    const LocalDateTime& today = settings_.today;
    ReadLogStamp(line, sawStamp_ ? monthInForce : today.month, today.year,
                 today.month, today.day, stamp);
  }

  void HandleLine(std::string_view line) {
    if (line.size() <= 2) return;
    // Of the previous stamp only its day counts; on the first line it is
    // this line's own (no day change).
    const int previousDay = current_.day;
    const PackedDateTime previousStamp = current_.packed;
    ReadStamp(line, current_.month, current_);
    const bool dayChange = sawStamp_ && previousDay != current_.day;
    sawStamp_ = true;
    if (current_.packed <= resumeMark_) return;
    CountNewLine();

    if (dayChange) FlushDayTotals(DayKey(previousStamp));
    // Most lines start none of the messages below; their first letter
    // tells without comparing the rest.
    const std::string_view message = LogMessage(line);
    const char first = message.empty() ? '\0' : message.front();
    if ((first == 'R' || first == 'I') && IsInboundCallStart(line))
      StartCall(Direction::kInbound);
    if (first == 'C' && message.starts_with("Connect")) {
      Connect();
      return;
    }
    if (first == 'E' && IsCallEnd(line)) EndCall();
    if (first == 'D' && message.starts_with("Dialing")) StartCall(Direction::kOutbound);
    Transfers(line);
  }

  void StartCall(Direction direction) {
    context_.direction = direction;
    context_.bytesReceived = 0;
    context_.bytesSent = 0;
    context_.highCps = 0;
    context_.filesReceived = 0;
    context_.filesSent = 0;
  }

  // "Connect" is followed by the remote system's line, possibly behind one
  // line of session chatter; a "Ring" or "Spawning" there means no mail
  // session follows.
  void Connect() {
    totals_.connects = PlusOne(totals_.connects);
    context_.startTime = TimeOfDay(current_);
    std::string_view lineA;
    if (!ReadFollowingLine(lineA)) return;
    if (MessageBeginsWith(lineA, "Ring")) return;
    if (MessageBeginsWith(lineA, "Spawning")) {
      totals_.humanCallers = PlusOne(totals_.humanCallers);
      return;
    }
    std::string_view remote = lineA;
    if (MessageBeginsWith(lineA, "Intro:") || MessageBeginsWith(lineA, "CRC") ||
        MessageBeginsWith(lineA, "Modem ") || MessageBeginsWith(lineA, "Timeout")) {
      if (!ReadFollowingLine(remote)) return;  // line B
    }
    context_.addressText = RemoteAddressText(remote);
  }

  void EndCall() {
    CallRecord record;
    record.endTime = current_.packed;
    record.seconds = CallSeconds(context_.startTime, TimeOfDay(current_));
    const NodeAddress address = ParseAddress(context_.addressText);
    record.zone = static_cast<std::int16_t>(address.zone);
    record.net = static_cast<std::int16_t>(address.net);
    record.node = static_cast<std::int16_t>(address.node);
    record.point = static_cast<std::int16_t>(address.point);
    record.bytesReceived = context_.bytesReceived;
    record.bytesSent = context_.bytesSent;
    totals_.bytesReceived = WrappingSum(totals_.bytesReceived, context_.bytesReceived);
    totals_.bytesSent = WrappingSum(totals_.bytesSent, context_.bytesSent);
    record.cost = price_(CallEnd{.seconds = record.seconds,
                                 .address = address,
                                 .day = current_.day,
                                 .month = current_.month,
                                 .year = current_.year,
                                 .hour = current_.hour});
    record.highCps = context_.highCps;
    record.filesReceived = context_.filesReceived;
    record.filesSent = context_.filesSent;
    record.task = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(settings_.taskNumber) & 0xFFu);
    if (context_.direction == Direction::kInbound) {
      if (!inbound_.Add(record)) Fail(settings_.inboundPath);
      totals_.inboundCalls = PlusOne(totals_.inboundCalls);
      ++counts_.inboundCalls;
    } else {
      if (!outbound_.Add(record)) Fail(settings_.outboundPath);
      totals_.outboundCalls = PlusOne(totals_.outboundCalls);
      ++counts_.outboundCalls;
    }
  }

  void CountNewLine() {
    ++counts_.newLines;
    const PackedDateTime day = DayKey(current_.packed);
    if (counts_.days == 0 || day != countedDay_) {
      ++counts_.days;
      countedDay_ = day;
    }
  }

  // A transfer line gives the rate and the size of one file; the line after
  // it tells the direction. That line may also end the call and be a
  // transfer line itself, so this goes on line by line.
  void Transfers(std::string_view line) {
    for (;;) {
      const std::optional<TransferFigures> found = TransferFiguresOf(line);
      if (!found) return;
      const TransferFigures& figures = *found;
      if (figures.cps > context_.highCps) context_.highCps = figures.cps;
      // The line looked at from here on: line C, or else the transfer line.
      const bool readLineC = figures.bytes > 0;
      if (readLineC && !ReadFollowingLine(line)) return;
      if (IsCallEnd(line)) {
        // The transfer line itself has already ended its call; ending it
        // again would go round without end.
        if (!readLineC) return;
        EndCall();
        if (MessageBeginsWith(line, "Dialing")) StartCall(Direction::kOutbound);
        continue;
      }
      if (MessageBeginsWith(line, "Received")) {
        context_.bytesReceived = WrappingSum(context_.bytesReceived, figures.bytes);
        ++context_.filesReceived;
        totals_.filesReceived = PlusOne(totals_.filesReceived);
      } else if (MessageBeginsWith(line, "Sent")) {
        context_.bytesSent = WrappingSum(context_.bytesSent, figures.bytes);
        ++context_.filesSent;
        totals_.filesSent = PlusOne(totals_.filesSent);
      }
      return;
    }
  }

  void FlushDayTotals(PackedDateTime day) {
    const std::int64_t activity = std::int64_t{totals_.connects} +
                                  totals_.bytesReceived + totals_.bytesSent;
    if (activity <= 0) return;
    totals_.day = day;
    if (!AddDayTotals(os_.files, settings_.dayPath, totals_)) Fail(settings_.dayPath);
    totals_ = DayRecord{};
  }

  void Fail(const std::string& path) {
    if (failedPath_.empty()) failedPath_ = path;
  }

  Os& os_;
  const ScanSettings& settings_;
  const PriceCall& price_;
  LineReader& log_;
  const PackedDateTime resumeMark_;
  PendingCalls outbound_;
  PendingCalls inbound_;

  bool atEnd_ = false;
  bool sawStamp_ = false;
  LogStamp current_;
  LogStamp following_;  // of the last line read along with another
  PackedDateTime followingStamp_ = 0;
  CallContext context_;
  DayRecord totals_;
  ScanCounts counts_{true};
  PackedDateTime countedDay_ = 0;  // of the last new line counted
  std::string failedPath_;
};

// A history file that cannot be kept up to date ends the run: the next scan
// must not build on a half-written history as if nothing had happened.
constexpr int kHistoryFailureCode = 1;

RunEnd HistoryFailure(Console& console, const std::string& what,
                      const std::string& path) {
  WriteLine(console, "Can't " + what + " " + path);
  return RunEnd{kHistoryFailureCode};
}

}  // namespace

MaybeRunEnd ScanStatusLog(Os& os, const ScanSettings& settings,
                          const PriceCall& price, ScanCounts* counts) {
  std::optional<CallFile> outbound = OpenCallFile(os.files, settings.outboundPath);
  std::optional<PackedDateTime> resumeMark;
  if (outbound) {
    resumeMark = outbound->created() ? std::optional<PackedDateTime>(0)
                                     : outbound->Stamp();
  }
  std::optional<CallFile> inbound = OpenCallFile(os.files, settings.inboundPath);

  std::unique_ptr<LineReader> log = os.files.OpenText(settings.statusLogPath);
  if (!log) {
    WriteErrorLine(os.console, "Can't find/open " + settings.statusLogPath);
    // A call file made just now carries the time of its making; the next
    // scan must still read the whole log.
    if (outbound && outbound->created() && !outbound->SetStamp(0))
      return HistoryFailure(os.console, "set the time stamp of", settings.outboundPath);
    return RunEnd{0};
  }
  // Without the resume mark every call of the log would be taken a second
  // time, and without the inbound file its calls would be lost: better to
  // take none now and all of them on a later run.
  if (!outbound) return HistoryFailure(os.console, "open or create", settings.outboundPath);
  if (!resumeMark)
    return HistoryFailure(os.console, "read the time stamp of", settings.outboundPath);
  if (!inbound) return HistoryFailure(os.console, "open or create", settings.inboundPath);

  LogScan scan(os, settings, price, *log, *resumeMark, *outbound, *inbound);
  scan.ReadAll();
  scan.FlushCalls();
  log.reset();
  if (!scan.failedPath().empty())
    return HistoryFailure(os.console, "write", scan.failedPath());

  PackedDateTime mark = *resumeMark;
  if (scan.sawStamp()) mark = scan.NextResumeMark();
  if ((scan.sawStamp() || outbound->created()) && !outbound->SetStamp(mark))
    return HistoryFailure(os.console, "set the time stamp of", settings.outboundPath);
  if (scan.sawStamp() && !inbound->SetStamp(mark))
    return HistoryFailure(os.console, "set the time stamp of", settings.inboundPath);
  const bool inboundEmpty = inbound->recordCount() == 0;
  outbound.reset();
  inbound.reset();
  if (inboundEmpty && !os.files.Delete(settings.inboundPath))
    return HistoryFailure(os.console, "delete", settings.inboundPath);

  scan.FlushLastDay();
  if (!scan.failedPath().empty())
    return HistoryFailure(os.console, "write", scan.failedPath());
  if (counts != nullptr) *counts = scan.counts();
  return std::nullopt;
}

}  // namespace vamo
