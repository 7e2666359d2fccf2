#include "scan/binkd_log_reader.h"

namespace vamo {
namespace {

// Days from 1 Jan 1970 to the date (the proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// What a SYS, ZYZ or LOC line says, as the store keeps it.
std::string Words(std::string_view text) {
  return std::string(TagValue(text).substr(0, RemoteSystems::kMaxWords));
}

}  // namespace

std::int64_t CalendarSecond(const LogStamp& stamp) {
  const std::int64_t days =
      DaysFromCivil(stamp.year, stamp.month, stamp.day) - DaysFromCivil(1980, 1, 1);
  return days * 86400 + std::int64_t{stamp.hour} * 3600 + std::int64_t{stamp.minute} * 60 +
         stamp.second;
}

void BinkdLogReader::HandleEvent(BinkdEvent event, std::uint32_t id, std::string_view text) {
  switch (event) {
    case BinkdEvent::kOutgoingSession:
      StartSession(id, CallDirection::kOutbound);
      return;
    case BinkdEvent::kIncomingSession:
      StartSession(id, CallDirection::kInbound);
      return;
    case BinkdEvent::kDone:
      EndCall(id, text);
      return;
    case BinkdEvent::kProcessExited:
      // A session process killed: it made a connect, and no call.
      if (const auto exited = ExitedProcessOf(text)) EndSession(*exited);
      return;
    default:
      break;
  }
  OpenSession* const session = SessionOf(id);
  if (session == nullptr) return;
  switch (event) {
    case BinkdEvent::kSystem:
      session->system = Words(text);
      break;
    case BinkdEvent::kSysop:
      session->sysop = Words(text);
      break;
    case BinkdEvent::kLocation:
      session->location = Words(text);
      break;
    case BinkdEvent::kFileDone:
      // No rate is higher than the highest kept.
      if (session->highCps < 65535)
        session->highCps = std::max(session->highCps, FileRateOf(text));
      break;
    default:
      break;
  }
}

void BinkdLogReader::StartSession(std::uint32_t id, CallDirection direction) {
  engine_.SawCallLine();
  engine_.CountConnect();
  // A session of the same id that never ended belonged to a process gone
  // without a word (binkd killed as a whole, say).
  EndSession(id);
  auto& sessions = engine_.state().sessions;
  if (sessions.size() >= kMaxOpenSessions) sessions.erase(sessions.begin());
  OpenSession& session = sessions.emplace_back();
  session.id = id;
  session.direction = direction;
  session.startSecond = CalendarSecond(engine_.current());
}

void BinkdLogReader::EndCall(std::uint32_t id, std::string_view text) {
  const auto end = SessionEndOf(text);
  if (!end) return;
  engine_.SawCallLine();
  OpenSession* const session = SessionOf(id);
  // "to" we called, "from" they called; "?" (no address taken) tells by the
  // start line, and without one it was a caller binkd did not take.
  CallDirection direction = CallDirection::kInbound;
  if (end->weCalled) {
    direction = CallDirection::kOutbound;
  } else if (!end->theyCalled && session != nullptr) {
    direction = session->direction;
  }
  CallRecord record;
  record.endTime = engine_.current().packed;
  // A start line later than "done" (a clock set back) gives no length.
  const std::int64_t seconds =
      session != nullptr ? CalendarSecond(engine_.current()) - session->startSecond : 0;
  record.seconds = static_cast<std::uint16_t>(std::max<std::int64_t>(seconds, 0));
  record.zone = static_cast<std::int16_t>(end->address.zone);
  record.net = static_cast<std::int16_t>(end->address.net);
  record.node = static_cast<std::int16_t>(end->address.node);
  record.point = static_cast<std::int16_t>(end->address.point);
  record.bytesReceived = end->bytesReceived;
  record.bytesSent = end->bytesSent;
  record.highCps = session != nullptr ? session->highCps : 0;
  record.filesReceived = end->filesReceived;
  record.filesSent = end->filesSent;
  if (engine_.RecordCall(record, end->address, direction))
    engine_.CountCallEnd(end->filesReceived, end->filesSent);
  // The session ends here: its words go on to the store.
  if (session != nullptr && !(end->address == NodeAddress{}))
    engine_.HeardRemote(end->address, {std::move(session->system), std::move(session->sysop),
                                       std::move(session->location)});
  EndSession(id);
}

std::string BinkdLogReader::WordOnTheLog() const {
  const ScanCounts& counts = engine_.counts();
  if (engine_.sawCallLine() || counts.outboundCalls + counts.inboundCalls > 0 ||
      counts.newLines < LogShapeSample::kManyLines)
    return "";
  const LogShapeSample& shape = engine_.shape();
  std::string text = "No call found in the " + std::to_string(counts.newLines) +
                     " new lines of " + engine_.settings().statusLogPath + ": ";
  if (shape.looksLikeBinkd())
    return text + "binkd wrote no session into it; sessions need \"loglevel 2\" or more in "
                  "binkd.cfg";
  return text + "it does not look like binkd's log (no \"[process id]\" behind the stamp); "
                "first line: \"" + shape.firstLine() + "\"";
}

}  // namespace vamo
