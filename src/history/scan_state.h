#pragma once
// What the status log scanner knows between two lines of the log: enough to
// stop after any line and go on later as if it had never stopped.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "history/day_portions.h"
#include "history/day_record.h"
#include "history/log_stamp.h"

namespace vamo {

enum class CallDirection : std::uint8_t { kOutbound = 0, kInbound = 1 };

// What is known of the call in progress. It is not cleared when a call ends:
// what the next call does not set again stays from the one before.
struct CallContext {
  CallDirection direction = CallDirection::kOutbound;
  double startTime = 0;  // hours since midnight, set by "Connect"
  std::string addressText;
  std::int32_t bytesReceived = 0;
  std::int32_t bytesSent = 0;
  std::uint16_t highCps = 0;
  std::uint8_t filesReceived = 0;
  std::uint8_t filesSent = 0;
  // The node a "Dialing" line named: an outbound call whose session names
  // no address went to it.
  std::string dialedText;

  friend bool operator==(const CallContext&, const CallContext&) = default;
};

// The totals of the current day not yet in the day file. A day goes to the
// day file only when it saw activity (a connect or bytes of a call); its
// portions already there are merged with the rest when the day ends.
struct DayPortion {
  DayRecord totals;     // day field unused
  bool active = false;  // the day so far saw a connect or bytes
  std::optional<WrittenDay> written;  // what of this day is in the day file

  friend bool operator==(const DayPortion&, const DayPortion&) = default;
};

// A session of a mailer that runs several at once (binkd), from its start
// line to its end, found by the process id its lines carry.
struct OpenSession {
  std::uint32_t id = 0;
  CallDirection direction = CallDirection::kOutbound;
  // Of its start line: seconds from 1 Jan 1980 by the calendar, so that a
  // session over midnight or New Year has its length.
  std::int64_t startSecond = 0;
  std::uint16_t highCps = 0;
  // What the remote said of itself.
  std::string system;
  std::string sysop;
  std::string location;

  friend bool operator==(const OpenSession&, const OpenSession&) = default;
};

struct ScanState {
  // Lines stamped at or before this were taken by a scan before the chain of
  // scans that the resume point continues.
  PackedDateTime skipThrough = 0;
  bool sawStamp = false;  // some line's stamp has been read
  LogStamp current;       // of the last line whose stamp was read
  // Of the last line read along with another (its stamp counts only for the
  // resume mark).
  PackedDateTime followingStamp = 0;
  CallContext context;
  DayPortion day;
  // The sessions begun and not yet ended, oldest first.
  std::vector<OpenSession> sessions;

  friend bool operator==(const ScanState&, const ScanState&) = default;
};

}  // namespace vamo
