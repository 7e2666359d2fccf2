#pragma once
// What every scan of a mailer's log does, whichever mailer wrote it: the
// stamps of the lines and their years, the lines already taken by an
// earlier scan, the day totals and their way into the day file, finished
// calls priced and waiting for their file, the progress told, and the word
// on a log that gave no call. How a mailer's lines make calls is a log
// reader's business (status_log_reader.h, binkd_log_reader.h); the engine
// runs a reader's lines through ReadAll, a template, so that the reader's
// handling of each line is inlined into the loop.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/packed_date_time.h"
#include "base/wrapping_sum.h"
#include "history/call_end.h"
#include "history/day_portions.h"
#include "history/history_files.h"
#include "history/remote_systems.h"
#include "history/scan_state.h"
#include "platform/file_system.h"
#include "platform/os.h"
#include "platform/write_behind_file.h"
#include "scan/lines_ahead.h"
#include "scan/pending_calls.h"
#include "scan/scan_settings.h"
#include "scan/status_log_line.h"
#include "scan/status_log_shape.h"

namespace vamo {

// The longest line a status log reader looks at; what is longer is cut.
inline constexpr std::size_t kMaxLineLength = 255;

inline std::int16_t PlusOne(std::int16_t value) {
  return WrappingSum(value, std::int16_t{1});
}

class ScanEngine {
 public:
  ScanEngine(Os& os, const ScanSettings& settings, const PriceCall& price, LineReader& log,
             const ScanState& start, CallFile& outbound, CallFile& inbound,
             LogYears years = {})
      : os_(os),
        settings_(settings),
        price_(price),
        lines_(log),
        state_(start),
        outbound_(outbound),
        inbound_(inbound),
        stamps_(settings.today.year, settings.today.month, settings.today.day, years),
        stopOffset_(log.Offset()),
        startOffset_(stopOffset_) {
    // The call context's texts are set from lines of the log: room for the
    // longest from the start, so that no line makes them grow.
    for (CallContext* context : {&state_.context, &saved_.context}) {
      context->addressText.reserve(kMaxLineLength + 1);
      context->dialedText.reserve(kMaxLineLength + 1);
    }
  }

  // A line read is valid only until the next one is read: every step looks
  // at the line read last. The scan stops before a line the mailer may still
  // be writing (no line end yet), and before a line that needs lines after
  // it which are not there yet (the reader says CutShort); the next scan
  // begins with that line. A history file that cannot be written stops it
  // at once.
  //
  // The reader has ReadLine(line), true while there is a line, and
  // HandleLine(line); and Save() and Restore() for what it keeps of its own
  // beside the engine's state.
  template <class Reader>
  void ReadAll(Reader& reader) {
    std::string_view line;
    while (failedPath_.empty()) {
      if (!reader.ReadLine(line)) break;
      reader.HandleLine(line);
      if (cutShort_) {
        // The line is taken again, whole, by the next scan.
        RestoreState();
        counts_.newLines = savedNewLines_;
        counts_.outboundCalls = savedOutboundCalls_;
        counts_.inboundCalls = savedInboundCalls_;
        outbound_.KeepFirst(savedOutbound_);
        inbound_.KeepFirst(savedInbound_);
        reader.Restore();
        break;
      }
      stopOffset_ = lines_.Offset();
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
  // The day file gets its days only here, all at once.
  void FlushLastDay() {
    WriteDayPortion(DayKey(state_.current.packed));
    if (dayFile_ && !dayFile_->Flush()) Fail(settings_.dayPath);
  }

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

  // For the readers.

  const ScanSettings& settings() const { return settings_; }
  ScanState& state() { return state_; }
  // The line in hand is at or before the resume mark: taken by an earlier
  // scan, it counts for nothing again.
  bool skipping() const { return skipping_; }
  const LogStamp& current() const { return state_.current; }

  // The next line of the log as it is, at most maxLength characters of it;
  // false when there is no whole line.
  [[gnu::always_inline]] bool ReadRawLine(std::string_view& line, std::size_t maxLength) {
    if (!lines_.Read(line, maxLength)) return false;
    if (shape_.wants()) shape_.Add(line);
    return true;
  }

  // Reads the stamp of a line the reader handles as its own: the day
  // totals move on with it, and lines up to the resume mark are skipped.
  // False for a line too short to hold a stamp.
  [[gnu::always_inline]] bool TakeStamp(std::string_view line) {
    if (line.size() <= 2) return false;
    // Of the previous stamp only its day counts; on the first line it is
    // this line's own (no day change).
    const int previousDay = state_.current.day;
    const PackedDateTime previousStamp = state_.current.packed;
    lineStartStamp_ = state_.current;
    lineStartSawStamp_ = state_.sawStamp;
    ReadStamp(line, lineStartStamp_, state_.current);
    const bool dayChange = state_.sawStamp && previousDay != state_.current.day;
    state_.sawStamp = true;
    skipping_ = state_.current.packed <= state_.skipThrough;
    if (!skipping_) {
      CountNewLine();
      if (dayChange) EndDay(DayKey(previousStamp));
    }
    return true;
  }

  // A line a reader takes along with its own line: its stamp counts only
  // for the resume mark.
  void TakeFollowingLine(std::string_view line) {
    if (!skipping_) ++counts_.newLines;
    if (line.size() > 2) {
      ReadStamp(line, state_.current, following_);
      state_.followingStamp = following_.packed;
    }
  }

  // Before a line that may be cut short: the state to go back to.
  void Save() {
    SaveState();
    // Only the counts that lines read along with this one change, each on
    // its own: a copy of all would load in wide words the count of lines
    // this line has just changed, and wait for that store to land.
    savedNewLines_ = counts_.newLines;
    savedOutboundCalls_ = counts_.outboundCalls;
    savedInboundCalls_ = counts_.inboundCalls;
    savedOutbound_ = outbound_.size();
    savedInbound_ = inbound_.size();
  }
  // The line in hand needs lines that are not there yet: what it changed is
  // taken back (to the last Save), and the scan ends before it.
  void CutShort() { cutShort_ = true; }
  // Before a reader changes the call context's address text or dialed text
  // after a Save: the text as it was is kept for CutShort.
  void KeepAddressText() {
    if (addressTextSaved_) return;
    saved_.context.addressText = state_.context.addressText;
    addressTextSaved_ = true;
  }
  void KeepDialedText() {
    if (dialedTextSaved_) return;
    saved_.context.dialedText = state_.context.dialedText;
    dialedTextSaved_ = true;
  }

  // A call under way is to a system of this address: the pricing is told
  // ahead.
  void ExpectCall(const NodeAddress& address) {
    if (settings_.expectCall) settings_.expectCall(address);
  }

  // The line in hand began, connected or ended a call.
  void SawCallLine() { sawCallLine_ = true; }
  bool sawCallLine() const { return sawCallLine_; }
  // The first lines read, as they looked.
  const LogShapeSample& shape() const { return shape_; }

  // A connection made, on the day of the line in hand.
  void CountConnect() {
    if (skipping_) return;
    state_.day.totals.connects = PlusOne(state_.day.totals.connects);
    state_.day.active = true;
  }
  void CountHumanCaller() {
    if (!skipping_) state_.day.totals.humanCallers = PlusOne(state_.day.totals.humanCallers);
  }
  void CountFileReceived() {
    if (!skipping_) state_.day.totals.filesReceived = PlusOne(state_.day.totals.filesReceived);
  }
  void CountFileSent() {
    if (!skipping_) state_.day.totals.filesSent = PlusOne(state_.day.totals.filesSent);
  }
  // Files of a call recorded, told at its end; a day that ends a call goes
  // to the day file, also when it saw no connect.
  void CountCallEnd(std::uint8_t received, std::uint8_t sent) {
    state_.day.active = true;
    DayRecord& totals = state_.day.totals;
    totals.filesReceived = WrappingSum(totals.filesReceived, static_cast<std::int16_t>(received));
    totals.filesSent = WrappingSum(totals.filesSent, static_cast<std::int16_t>(sent));
  }

  // What a remote system said of itself, for the store beside the history.
  void HeardRemote(const NodeAddress& address, RemoteSystem words) {
    heard_.Put(address, std::move(words));
  }
  const RemoteSystems& heard() const { return heard_; }

  // The calls of the history files that ended at the resume mark (see
  // CallsEndingAtMark): of the calls of the log that end then, only the
  // others are new.
  void SetCallsAtMark(std::vector<CallRecord> outbound, std::vector<CallRecord> inbound) {
    outboundAtMark_ = std::move(outbound);
    inboundAtMark_ = std::move(inbound);
  }

  // A finished call, ended at the stamp of the line in hand: its bytes go
  // to the day, it is priced by its end and address, and it waits for its
  // call file. record holds everything but cost and task, which are set
  // here; it is taken by reference, as a copy of the record just filled in
  // field by field would wait for those stores. A call that ended before
  // the resume mark is in the history already.
  // True when the call was recorded.
  bool RecordCall(CallRecord& record, const NodeAddress& address, CallDirection direction) {
    if (skipping_ && !NewAtMark(record, direction)) return false;
    const LogStamp& current = state_.current;
    DayRecord& totals = state_.day.totals;
    totals.bytesReceived = WrappingSum(totals.bytesReceived, record.bytesReceived);
    totals.bytesSent = WrappingSum(totals.bytesSent, record.bytesSent);
    if (record.bytesReceived != 0 || record.bytesSent != 0) state_.day.active = true;
    record.cost = price_(CallEnd{.seconds = record.seconds,
                                 .address = address,
                                 .day = current.day,
                                 .month = current.month,
                                 .year = current.year,
                                 .hour = current.hour});
    record.task = static_cast<std::uint8_t>(
        static_cast<std::uint32_t>(settings_.taskNumber) & 0xFFu);
    if (direction == CallDirection::kInbound) {
      inbound_.Add(record);
      totals.inboundCalls = PlusOne(totals.inboundCalls);
      ++counts_.inboundCalls;
    } else {
      outbound_.Add(record);
      totals.outboundCalls = PlusOne(totals.outboundCalls);
      ++counts_.outboundCalls;
    }
    return true;
  }

 private:
  // A few hundred times over a year's log: the progress costs nothing
  // against the scan.
  static constexpr int kLinesPerProgress = 1 << 14;

  void TellProgress();

  // A call ending in the resume mark's own second is in the history when its
  // file ends with it (its address may have been corrected since).
  bool NewAtMark(const CallRecord& record, CallDirection direction) {
    if (state_.current.packed != state_.skipThrough) return false;
    std::vector<CallRecord>& held =
        direction == CallDirection::kInbound ? inboundAtMark_ : outboundAtMark_;
    const auto same = std::find_if(held.begin(), held.end(), [&](const CallRecord& call) {
      return call.endTime == record.endTime && call.seconds == record.seconds &&
             call.bytesReceived == record.bytesReceived && call.bytesSent == record.bytesSent &&
             call.highCps == record.highCps && call.filesReceived == record.filesReceived &&
             call.filesSent == record.filesSent;
    });
    if (same == held.end()) return true;
    held.erase(same);
    return false;
  }

  // A line read along with another is dated after the line in hand, not
  // after the last such line, which a scan begun since has not read. Before
  // the first stamp the month in force is today's.
  [[gnu::always_inline]] void ReadStamp(std::string_view line, const LogStamp& before,
                                        LogStamp& stamp) {
    if (state_.sawStamp) {
      stamps_.Read(line, before, stamp);
    } else {
      stamps_.Read(line, LogStamp{.month = settings_.today.month}, stamp);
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

  // A day goes to the day file when it saw a connect or bytes of a call,
  // counted without wrapping; its totals start again from zero either way.
  void EndDay(PackedDateTime day) {
    WriteDayPortion(day);
    state_.day = DayPortion{};
  }

  void WriteDayPortion(PackedDateTime day);

  // saved_ = state_, field by field: the status log's reader saves on every
  // "Connect" and transfer line and never has open sessions, and the copy
  // of their empty vector (not inlined) cost as much as all the rest. The
  // call context's texts are copied only when a reader is about to change
  // them (KeepAddressText, KeepDialedText): most saved lines change neither.
  void SaveState() {
    // Does not compile once ScanState has a field more, to be copied here.
    [[maybe_unused]] const auto& [skipThrough, sawStamp, current, followingStamp, context, day,
                                  sessions] = state_;
    saved_.skipThrough = state_.skipThrough;
    // A line cut short is read again by the next scan: its stamp with the
    // month and year in force before it, as one scan reads it. (The stamp
    // read from it now is not even copied: its fields have just been
    // stored one by one, and a copy in wide words would wait for them.)
    saved_.sawStamp = lineStartSawStamp_;
    saved_.current = lineStartStamp_;
    saved_.followingStamp = state_.followingStamp;
    CopyNumbers(state_.context, saved_.context);
    addressTextSaved_ = false;
    dialedTextSaved_ = false;
    saved_.day = state_.day;
    if (!state_.sessions.empty() || !saved_.sessions.empty()) saved_.sessions = state_.sessions;
  }

  // state_ = saved_: a text not kept since the save is as it was then.
  void RestoreState() {
    const CallContext& context = saved_.context;
    if (addressTextSaved_) state_.context.addressText = context.addressText;
    if (dialedTextSaved_) state_.context.dialedText = context.dialedText;
    CopyNumbers(context, state_.context);
    state_.skipThrough = saved_.skipThrough;
    state_.sawStamp = saved_.sawStamp;
    state_.current = saved_.current;
    state_.followingStamp = saved_.followingStamp;
    state_.day = saved_.day;
    state_.sessions = saved_.sessions;
  }

  // Every field of a call context but its texts.
  static void CopyNumbers(const CallContext& from, CallContext& to) {
    // Does not compile once CallContext has a field more, to be copied here
    // or kept as the texts are.
    [[maybe_unused]] const auto& [direction, startTime, addressText, bytesReceived, bytesSent,
                                  highCps, filesReceived, filesSent, dialedText] = from;
    to.direction = from.direction;
    to.startTime = from.startTime;
    to.bytesReceived = from.bytesReceived;
    to.bytesSent = from.bytesSent;
    to.highCps = from.highCps;
    to.filesReceived = from.filesReceived;
    to.filesSent = from.filesSent;
  }

  void Fail(const std::string& path) {
    if (failedPath_.empty()) failedPath_ = path;
  }

  Os& os_;
  const ScanSettings& settings_;
  const PriceCall& price_;
  LinesAhead lines_;  // of the log
  ScanState state_;
  PendingCalls outbound_;
  PendingCalls inbound_;
  ScanCounts counts_{true};
  PackedDateTime countedDay_ = 0;  // of the last new line counted
  LogStamp following_;             // of the last line read along with another
  LogStampReader stamps_;
  std::uint64_t stopOffset_;       // where the next scan begins
  const std::uint64_t startOffset_;  // where this one began
  std::uint64_t logSize_ = 0;
  int linesBeforeProgress_ = kLinesPerProgress;
  bool skipping_ = false;
  std::vector<CallRecord> outboundAtMark_, inboundAtMark_;
  // The first lines, and whether any began, connected or ended a call: for
  // a word on a log of many lines without a call.
  LogShapeSample shape_;
  bool sawCallLine_ = false;

  // The state before the line in hand, for when it is cut short.
  bool cutShort_ = false;
  ScanState saved_;
  // Whether the texts of saved_.context are those of the last Save; when
  // not, state_'s are, unchanged since.
  bool addressTextSaved_ = false;
  bool dialedTextSaved_ = false;
  // The stamp before the line in hand, for a Save() of that line.
  LogStamp lineStartStamp_;
  bool lineStartSawStamp_ = false;
  // The counts of counts_ that Save keeps, each between two others: kept
  // side by side they would be copied as one wide word (see Save).
  std::int64_t savedNewLines_ = 0;
  std::size_t savedOutbound_ = 0;
  std::int64_t savedOutboundCalls_ = 0;
  std::size_t savedInbound_ = 0;
  std::int64_t savedInboundCalls_ = 0;

  RemoteSystems heard_;
  // The day file, opened at the first day written and kept open for the
  // days after it; a year's log changes the day some 360 times, and each
  // day's reads and writes stay in memory until FlushLastDay.
  std::unique_ptr<WriteBehindFile> dayFile_;

  std::string failedPath_;
};

}  // namespace vamo
