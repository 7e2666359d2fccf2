#pragma once
// binkd's log reader. A session is the lines of one process id from its
// start line ("outgoing session with", "incoming session with") to its
// "done" line; the lines of several sessions interleave, and ids come back
// after a while. Each session that reaches "done" is one call, as binkd's
// own binary log has it: the address, the files and the bytes of "done",
// the time from the start line to "done", the highest rate of its files.
// A session whose process was killed (the manager's "process N exited")
// was a connect but no call; a connection refused never began a session.
// The sessions open after the last line are kept in the scan's state, so a
// scan may stop after any line.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "history/call_record.h"
#include "history/remote_systems.h"
#include "history/resume_point.h"
#include "history/scan_state.h"
#include "scan/binkd_log_line.h"
#include "scan/scan_engine.h"

namespace vamo {

// Seconds from 1 Jan 1980 to the stamp, by the calendar.
std::int64_t CalendarSecond(const LogStamp& stamp);

class BinkdLogReader {
 public:
  static constexpr std::string_view kLogName = "binkd's log";
  // binkd writes whole paths into some lines; the figures that count stand
  // near the start or within a few hundred characters.
  static constexpr std::size_t kMaxLine = 4096;

  explicit BinkdLogReader(ScanEngine& engine) : engine_(engine) {}

  bool ReadLine(std::string_view& line) { return engine_.ReadRawLine(line, kMaxLine); }

  void HandleLine(std::string_view line) {
    if (!engine_.TakeStamp(line)) return;
    const auto parts = SplitBinkdLine(line);
    if (!parts) return;
    const BinkdEvent event = EventOf(parts->text);
    if (event == BinkdEvent::kOther) {
      // A process that begins has the id of none before it that still runs.
      if (parts->text.starts_with("BEGIN, ")) EndSession(parts->id);
      return;
    }
    HandleEvent(event, parts->id, parts->text);
  }

  // Nothing is read along with a line: no line is cut short.
  void Save() {}
  void Restore() {}

  // Many lines and not a session: the log is not binkd's, or binkd writes
  // too little of it.
  std::string WordOnTheLog() const;

 private:
  void HandleEvent(BinkdEvent event, std::uint32_t id, std::string_view text);
  void StartSession(std::uint32_t id, CallDirection direction);
  void EndCall(std::uint32_t id, std::string_view text);

  OpenSession* SessionOf(std::uint32_t id) {
    for (OpenSession& session : engine_.state().sessions)
      if (session.id == id) return &session;
    return nullptr;
  }

  void EndSession(std::uint32_t id) {
    auto& sessions = engine_.state().sessions;
    std::erase_if(sessions, [id](const OpenSession& session) { return session.id == id; });
  }

  ScanEngine& engine_;
};

}  // namespace vamo
