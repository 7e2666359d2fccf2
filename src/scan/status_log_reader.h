#pragma once
// The status log's reader: follows each call through its lines ("Dialing"
// or "Ring", "Connect", the remote system, the transfer lines, "End of")
// and hands every finished call to the scan engine.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/node_address.h"
#include "history/call_record.h"
#include "history/scan_state.h"
#include "scan/scan_engine.h"
#include "scan/status_log_line.h"

namespace vamo {

// A line with hundredths in its stamp is this much longer.
inline constexpr std::size_t kHundredthsWidth = 3;

// Whole seconds from start to end, over midnight when end is the smaller,
// rounded half up and kept to 16 bits.
inline std::uint16_t CallSeconds(double startHours, double endHours) {
  double hours = endHours - startHours;
  if (hours < 0) hours += 24;
  const auto seconds = static_cast<std::int64_t>(std::floor(hours * 3600 + 0.5));
  return static_cast<std::uint16_t>(static_cast<std::uint64_t>(seconds));
}

// text = value, for a value that is no part of text: assign() takes the
// longer way that allows for it, and every call sets two texts.
inline void SetText(std::string& text, std::string_view value) {
  text.clear();
  text.append(value);
}

class StatusLogReader {
 public:
  static constexpr std::string_view kLogName = "the status log";

  explicit StatusLogReader(ScanEngine& engine)
      : engine_(engine), address_(ParseAddress(engine.state().context.addressText)) {
    withoutHundredths_.reserve(kMaxLineLength + kHundredthsWidth);
  }

  // A line of XE's stamps reads as the line without the hundredths.
  bool ReadLine(std::string_view& line) {
    if (!engine_.ReadRawLine(line, kMaxLineLength + kHundredthsWidth)) return false;
    if (line.size() > 17 && line[17] == '.' && HasHundredths(line)) {
      line = WithoutHundredths(line, kMaxLineLength, withoutHundredths_);
    } else if (line.size() > kMaxLineLength) {
      line = line.substr(0, kMaxLineLength);
    }
    return true;
  }

  void HandleLine(std::string_view line) {
    if (!engine_.TakeStamp(line)) return;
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
    engine_.Save();
    savedAddress_ = address_;
  }
  void Restore() { address_ = savedAddress_; }

  std::string WordOnTheLog() const { return engine_.WordOnTheLog(); }

 private:
  CallContext& context() { return engine_.state().context; }

  // Reads a line that a step takes along with its own line. When there is
  // none yet, the step's line is cut short.
  bool ReadFollowingLine(std::string_view& line) {
    if (!ReadLine(line)) {
      engine_.CutShort();
      return false;
    }
    engine_.TakeFollowingLine(line);
    return true;
  }

  // A "Dialing" line: the node it names is kept for the call.
  void StartOutboundCall(std::string_view line) {
    StartCall(CallDirection::kOutbound);
    engine_.KeepDialedText();
    SetText(context().dialedText, DialedAddressText(line));
  }

  void StartCall(CallDirection direction) {
    engine_.SawCallLine();
    CallContext& call = context();
    call.direction = direction;
    call.bytesReceived = 0;
    call.bytesSent = 0;
    call.highCps = 0;
    call.filesReceived = 0;
    call.filesSent = 0;
  }

  // "Connect" is followed by the remote system's line, possibly behind one
  // line of session chatter; a "Ring" or "Spawning" there means no mail
  // session follows.
  void Connect() {
    engine_.SawCallLine();
    engine_.CountConnect();
    context().startTime = TimeOfDay(engine_.current());
    std::string_view lineA;
    if (!ReadFollowingLine(lineA)) return;
    if (MessageBeginsWith(lineA, "Ring")) return;
    if (MessageBeginsWith(lineA, "Spawning")) {
      engine_.CountHumanCaller();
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
    engine_.KeepAddressText();
    SetText(context().addressText, RemoteAddressText(remote));
    address_ = ParseAddress(context().addressText);
    engine_.ExpectCall(address_);
  }

  void EndCall() {
    engine_.SawCallLine();
    const CallContext& call = context();
    CallRecord record;
    record.endTime = engine_.current().packed;
    record.seconds = CallSeconds(call.startTime, TimeOfDay(engine_.current()));
    NodeAddress address = address_;
    // An outbound call whose session named no address went to the node
    // dialed: it is that node's call, and priced by its phone number.
    if (address == NodeAddress{} && call.direction == CallDirection::kOutbound &&
        !call.dialedText.empty())
      address = ParseAddress(call.dialedText);
    record.zone = static_cast<std::int16_t>(address.zone);
    record.net = static_cast<std::int16_t>(address.net);
    record.node = static_cast<std::int16_t>(address.node);
    record.point = static_cast<std::int16_t>(address.point);
    record.bytesReceived = call.bytesReceived;
    record.bytesSent = call.bytesSent;
    record.highCps = call.highCps;
    record.filesReceived = call.filesReceived;
    record.filesSent = call.filesSent;
    engine_.RecordCall(record, address, call.direction);
  }

  // A transfer line gives the rate and the size of one file; the line after
  // it tells the direction. That line may also end the call and be a
  // transfer line itself, so this goes on line by line.
  void Transfers(std::string_view line, TransferFigures figures) {
    CallContext& call = context();
    for (;;) {
      if (figures.cps > call.highCps) call.highCps = figures.cps;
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
        call.bytesReceived = WrappingSum(call.bytesReceived, figures.bytes);
        ++call.filesReceived;
        engine_.CountFileReceived();
      } else if (MessageBeginsWith(line, "Sent")) {
        call.bytesSent = WrappingSum(call.bytesSent, figures.bytes);
        ++call.filesSent;
        engine_.CountFileSent();
      }
      return;
    }
  }

  ScanEngine& engine_;
  // The address text of the call context, read: every call's price needs it.
  NodeAddress address_;
  NodeAddress savedAddress_;
  std::string withoutHundredths_;  // the line in hand, when it had them
};

}  // namespace vamo
