#pragma once
// Reading the status log's lines one after the other into the scan's state:
// calls become call records waiting for their file, days become day totals.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/packed_date_time.h"
#include "base/wrapping_sum.h"
#include "history/day_portions.h"
#include "history/scan_state.h"
#include "scan/pending_calls.h"
#include "scan/status_log_line.h"
#include "scan/status_log_shape.h"
#include "scan/status_log_scanner.h"

namespace vamo {

inline constexpr std::size_t kMaxLineLength = 255;
// A line with hundredths in its stamp is this much longer.
inline constexpr std::size_t kHundredthsWidth = 3;

inline std::int16_t PlusOne(std::int16_t value) {
  return WrappingSum(value, std::int16_t{1});
}

// Whole seconds from start to end, over midnight when end is the smaller,
// rounded half up and kept to 16 bits.
inline std::uint16_t CallSeconds(double startHours, double endHours) {
  double hours = endHours - startHours;
  if (hours < 0) hours += 24;
  const auto seconds = static_cast<std::int64_t>(std::floor(hours * 3600 + 0.5));
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds));
}

class LogScan {
 public:
  LogScan(Os& os, const ScanSettings& settings, const PriceCall& price,
          LineReader& log, const ScanState& start, CallFile& outbound,
          CallFile& inbound, LogYears years = {})
      : os_(os),
        settings_(settings),
        price_(price),
        log_(log),
        state_(start),
        outbound_(outbound),
        inbound_(inbound),
        stamps_(settings.today.year, settings.today.month, settings.today.day, years),
        address_(ParseAddress(start.context.addressText)),
        stopOffset_(log.Offset()),
        startOffset_(stopOffset_) {
    for (CallContext* context : {&state_.context, &saved_.context}) {
      context->addressText.reserve(kMaxLineLength + 1);
      context->dialedText.reserve(kMaxLineLength + 1);
    }
    withoutHundredths_.reserve(kMaxLineLength + kHundredthsWidth);
  }

  // A line read is valid only until the next one is read: every step looks
  // at the line read last. The scan stops before a line the mailer may still
  // be writing (no line end yet), and before a line that needs lines after
  // it which are not there yet; the next scan begins with that line. A
  // history file that cannot be written stops it at once.
  void ReadAll() {
    std::string_view line;
    while (failedPath_.empty()) {
      if (!ReadLine(line)) break;
      HandleLine(line);
      if (cutShort_) {
        // The line is taken again, whole, by the next scan.
        state_ = saved_;
        address_ = savedAddress_;
        counts_ = savedCounts_;
        outbound_.KeepFirst(savedOutbound_);
        inbound_.KeepFirst(savedInbound_);
        break;
      }
      stopOffset_ = log_.Offset();
      if (--linesBeforeProgress_ == 0) TellProgress();
      if (outbound_.size() >= PendingCalls::kBlock && !outbound_.Flush())
        Fail(settings_.outboundPath);
      if (inbound_.size() >= PendingCalls::kBlock && !inbound_.Flush())
        Fail(settings_.inboundPath);
    }
  }

  // The log's size when the scan began: what it is to read, told along
  // with the progress.
  void SetLogSize(std::optional<std::uint64_t> size) { logSize_ = size.value_or(0); }

  // The history file that could not be written, or empty.
  const std::string& failedPath() const { return failedPath_; }
  bool sawStamp() const { return state_.sawStamp; }
  const ScanCounts& counts() const { return counts_; }
  // The state after the last line taken, and where the next line starts.
  const ScanState& state() const { return state_; }
  std::uint64_t stopOffset() const { return stopOffset_; }

  // Where a scan by the resume mark goes on: the stamp of the last line
  // read, or of a later line read along with it, so it is not taken again.
  PackedDateTime NextResumeMark() const {
    return std::max(state_.current.packed, state_.followingStamp);
  }

  // The totals gathered since the last day change belong to the day of the
  // last line read, whichever day that is; the rest of that day is merged
  // into them by the next scan.
  void FlushLastDay() { WriteDayPortion(DayKey(state_.current.packed)); }

  // A line for the sysop when many lines gave no call: what the log looks
  // like instead. Empty when calls were found, or a call's lines.
  std::string WordOnTheLog() const {
    if (sawCallLine_ || counts_.outboundCalls + counts_.inboundCalls > 0) return "";
    return shape_.Describe(settings_.statusLogPath, counts_.newLines);
  }

  void FlushCalls() {
    if (!outbound_.Flush()) Fail(settings_.outboundPath);
    if (!inbound_.Flush()) Fail(settings_.inboundPath);
  }

 private:
  // A few hundred times over a year's log: the progress costs nothing
  // against the scan.
  static constexpr int kLinesPerProgress = 1 << 14;

  void TellProgress() {
    linesBeforeProgress_ = kLinesPerProgress;
    if (settings_.progress == nullptr) return;
    const std::uint64_t read = stopOffset_ - startOffset_;
    const std::uint64_t toRead = logSize_ > startOffset_ ? logSize_ - startOffset_ : 0;
    settings_.progress->Update(read, std::max(read, toRead),
                               counts_.outboundCalls + counts_.inboundCalls);
  }

  // A line of XE's stamps reads as the line without the hundredths.
  bool ReadLine(std::string_view& line) {
    if (log_.ReadLineView(line, kMaxLineLength + kHundredthsWidth) != LineStatus::kLine)
      return false;
    if (shape_.wants()) shape_.Add(line);
    if (line.size() > 17 && line[17] == '.' && HasHundredths(line)) {
      line = WithoutHundredths(line, kMaxLineLength, withoutHundredths_);
    } else if (line.size() > kMaxLineLength) {
      line = line.substr(0, kMaxLineLength);
    }
    return true;
  }

  // Reads a line that a step takes along with its own line; its stamp counts
  // only for the resume mark. When there is none yet, the step's line is
  // cut short.
  bool ReadFollowingLine(std::string_view& line) {
    if (!ReadLine(line)) {
      cutShort_ = true;
      return false;
    }
    if (!skipping_) ++counts_.newLines;
    if (line.size() > 2) {
      ReadStamp(line, state_.current.month, following_);
      state_.followingStamp = following_.packed;
    }
    return true;
  }

  [[gnu::always_inline]] void ReadStamp(std::string_view line, int monthInForce,
                                        LogStamp& stamp) {
    stamps_.Read(line, state_.sawStamp ? monthInForce : settings_.today.month, stamp);
  }

  void HandleLine(std::string_view line) {
    if (line.size() <= 2) return;
    // Of the previous stamp only its day counts; on the first line it is
    // this line's own (no day change).
    const int previousDay = state_.current.day;
    const PackedDateTime previousStamp = state_.current.packed;
    ReadStamp(line, state_.current.month, state_.current);
    const bool dayChange = state_.sawStamp && previousDay != state_.current.day;
    state_.sawStamp = true;
    // Lines up to the resume mark were taken by an earlier scan and count
    // for nothing again; but a call under way at the mark began among them,
    // so what they tell of the call in progress is followed.
    skipping_ = state_.current.packed <= state_.skipThrough;
    if (!skipping_) {
      CountNewLine();
      if (dayChange) EndDay(DayKey(previousStamp));
    }
    // Most lines start none of the messages below; their first letter
    // tells without comparing the rest.
    const std::string_view message = LogMessage(line);
    const char first = message.empty() ? '\0' : message.front();
    // Transfer lines end in "bytes)"; a line without ")" is none.
    std::optional<TransferFigures> transfer;
    if (HoldsByte(line, ')')) transfer = TransferFiguresOf(line);
    const bool connect = first == 'C' && message.starts_with("Connect");
    // A line that reads lines after it may find them not yet written; what
    // it changed is then taken back. Only "Connect" and transfer lines of
    // some bytes do.
    if (connect || (transfer && transfer->bytes > 0)) Save();
    if ((first == 'R' || first == 'I') && IsInboundCallStart(line))
      StartCall(CallDirection::kInbound);
    if (connect) {
      Connect();
      return;
    }
    if (first == 'E' && IsCallEnd(line)) EndCall();
    if (first == 'D' && message.starts_with("Dialing")) StartOutboundCall(line);
    if (transfer) Transfers(line, *transfer);
  }

  void Save() {
    saved_ = state_;
    savedAddress_ = address_;
    savedCounts_ = counts_;
    savedOutbound_ = outbound_.size();
    savedInbound_ = inbound_.size();
  }

  // A "Dialing" line: the node it names is kept for the call.
  void StartOutboundCall(std::string_view line) {
    StartCall(CallDirection::kOutbound);
    state_.context.dialedText.assign(DialedAddressText(line));
  }

  void StartCall(CallDirection direction) {
    sawCallLine_ = true;
    CallContext& context = state_.context;
    context.direction = direction;
    context.bytesReceived = 0;
    context.bytesSent = 0;
    context.highCps = 0;
    context.filesReceived = 0;
    context.filesSent = 0;
  }

  // "Connect" is followed by the remote system's line, possibly behind one
  // line of session chatter; a "Ring" or "Spawning" there means no mail
  // session follows.
  void Connect() {
    sawCallLine_ = true;
    DayRecord& totals = state_.day.totals;
    if (!skipping_) {
      totals.connects = PlusOne(totals.connects);
      state_.day.active = true;
    }
    state_.context.startTime = TimeOfDay(state_.current);
    std::string_view lineA;
    if (!ReadFollowingLine(lineA)) return;
    if (MessageBeginsWith(lineA, "Ring")) return;
    if (MessageBeginsWith(lineA, "Spawning")) {
      if (!skipping_) totals.humanCallers = PlusOne(totals.humanCallers);
      return;
    }
    std::string_view remote = lineA;
    // Chatter comes before the remote system's line; a system whose name
    // begins like modem chatter ("Modem Madness BBS") has a line of the
    // remote system's shape.
    if (MessageBeginsWith(lineA, "Intro:") || MessageBeginsWith(lineA, "CRC") ||
        (MessageBeginsWith(lineA, "Modem ") && !IsRemoteSystemLine(lineA)) ||
        MessageBeginsWith(lineA, "Timeout")) {
      if (!ReadFollowingLine(remote)) return;  // line B
    }
    state_.context.addressText = RemoteAddressText(remote);
    address_ = ParseAddress(state_.context.addressText);
  }

  void EndCall() {
    sawCallLine_ = true;
    // A call that ended before the resume mark is in the history already.
    if (skipping_) return;
    const CallContext& context = state_.context;
    const LogStamp& current = state_.current;
    DayRecord& totals = state_.day.totals;
    CallRecord record;
    record.endTime = current.packed;
    record.seconds = CallSeconds(context.startTime, TimeOfDay(current));
    NodeAddress address = address_;
    // An outbound call whose session named no address went to the node
    // dialed: it is that node's call, and priced by its phone number.
    if (address == NodeAddress{} && context.direction == CallDirection::kOutbound &&
        !context.dialedText.empty())
      address = ParseAddress(context.dialedText);
    record.zone = static_cast<std::int16_t>(address.zone);
    record.net = static_cast<std::int16_t>(address.net);
    record.node = static_cast<std::int16_t>(address.node);
    record.point = static_cast<std::int16_t>(address.point);
    record.bytesReceived = context.bytesReceived;
    record.bytesSent = context.bytesSent;
    totals.bytesReceived = WrappingSum(totals.bytesReceived, context.bytesReceived);
    totals.bytesSent = WrappingSum(totals.bytesSent, context.bytesSent);
    if (context.bytesReceived != 0 || context.bytesSent != 0) state_.day.active = true;
    record.cost = price_(CallEnd{.seconds = record.seconds,
                                 .address = address,
                                 .day = current.day,
                                 .month = current.month,
                                 .year = current.year,
                                 .hour = current.hour});
    record.highCps = context.highCps;
    record.filesReceived = context.filesReceived;
    record.filesSent = context.filesSent;
    record.task = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(settings_.taskNumber) & 0xFFu);
    if (context.direction == CallDirection::kInbound) {
      inbound_.Add(record);
      totals.inboundCalls = PlusOne(totals.inboundCalls);
      ++counts_.inboundCalls;
    } else {
      outbound_.Add(record);
      totals.outboundCalls = PlusOne(totals.outboundCalls);
      ++counts_.outboundCalls;
    }
  }

  void CountNewLine() {
    ++counts_.newLines;
    const PackedDateTime day = DayKey(state_.current.packed);
    if (counts_.days == 0 || day != countedDay_) {
      ++counts_.days;
      countedDay_ = day;
    }
  }

  // A transfer line gives the rate and the size of one file; the line after
  // it tells the direction. That line may also end the call and be a
  // transfer line itself, so this goes on line by line.
  void Transfers(std::string_view line, TransferFigures figures) {
    CallContext& context = state_.context;
    DayRecord& totals = state_.day.totals;
    for (;;) {
      if (figures.cps > context.highCps) context.highCps = figures.cps;
      // The line looked at from here on: line C, or else the transfer line.
      const bool readLineC = figures.bytes > 0;
      if (readLineC && !ReadFollowingLine(line)) return;
      if (IsCallEnd(line)) {
        // The transfer line itself has already ended its call; ending it
        // again would go round without end.
        if (!readLineC) return;
        EndCall();
        if (MessageBeginsWith(line, "Dialing")) StartOutboundCall(line);
        const std::optional<TransferFigures> next = TransferFiguresOf(line);
        if (!next) return;
        figures = *next;
        continue;
      }
      if (MessageBeginsWith(line, "Received")) {
        context.bytesReceived = WrappingSum(context.bytesReceived, figures.bytes);
        ++context.filesReceived;
        if (!skipping_) totals.filesReceived = PlusOne(totals.filesReceived);
      } else if (MessageBeginsWith(line, "Sent")) {
        context.bytesSent = WrappingSum(context.bytesSent, figures.bytes);
        ++context.filesSent;
        if (!skipping_) totals.filesSent = PlusOne(totals.filesSent);
      }
      return;
    }
  }

  // A day goes to the day file when it saw a connect or bytes of a call,
  // counted without wrapping; its totals start again from zero either way.
  void EndDay(PackedDateTime day) {
    WriteDayPortion(day);
    state_.day = DayPortion{};
  }

  // The day's totals not yet in the day file go there, together with the
  // portions of the same day written before, as if all came at once.
  void WriteDayPortion(PackedDateTime day) {
    DayPortion& portion = state_.day;
    if (!portion.active) return;
    if (portion.written && portion.written->sum.day == day && portion.totals == DayRecord{})
      return;
    DayRecord whole =
        portion.written ? AddDayCounters(portion.written->sum, portion.totals) : portion.totals;
    whole.day = day;
    const auto written = PutDayTotals(os_.files, settings_.dayPath, whole, portion.written);
    if (!written) {
      Fail(settings_.dayPath);
      return;
    }
    portion.written = written;
    portion.totals = DayRecord{};
  }

  void Fail(const std::string& path) {
    if (failedPath_.empty()) failedPath_ = path;
  }

  Os& os_;
  const ScanSettings& settings_;
  const PriceCall& price_;
  LineReader& log_;
  ScanState state_;
  PendingCalls outbound_;
  PendingCalls inbound_;
  ScanCounts counts_{true};
  PackedDateTime countedDay_ = 0;  // of the last new line counted
  LogStamp following_;             // of the last line read along with another
  LogStampReader stamps_;
  // The address text of the call context, read: every call's price needs it.
  NodeAddress address_;
  std::uint64_t stopOffset_;       // where the next scan begins
  const std::uint64_t startOffset_;  // where this one began
  std::uint64_t logSize_ = 0;
  int linesBeforeProgress_ = kLinesPerProgress;
  // The line in hand is at or before the resume mark.
  bool skipping_ = false;
  std::string withoutHundredths_;  // the line in hand, when it had them
  // The first lines, and whether any began, connected or ended a call: for
  // a word on a log of many lines without a call.
  LogShapeSample shape_;
  bool sawCallLine_ = false;

  // The state before the line in hand, for when it is cut short.
  bool cutShort_ = false;
  ScanState saved_;
  ScanCounts savedCounts_;
  NodeAddress savedAddress_;
  std::size_t savedOutbound_ = 0;
  std::size_t savedInbound_ = 0;

  std::string failedPath_;
};

}  // namespace vamo
