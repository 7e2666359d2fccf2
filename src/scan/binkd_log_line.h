#pragma once
// Reading one line of binkd's log:
//
//   <m> dd Mon hh:mm:ss [id] text
//
// The level mark in column 1, the stamp in columns 3-17 as in the status
// log (no year), then the process id in brackets (of any width) and the
// text. Following a session over its lines is the reader's business; these
// helpers look at one line only.

#include <cstdint>
#include <optional>
#include <string_view>

#include "frame/node_address.h"

namespace vamo {

// The id and the text of a line; nullopt for a line of another shape (the
// empty line a process writes first, a line cut off).
struct BinkdLineParts {
  std::uint32_t id = 0;
  std::string_view text;
};
[[nodiscard]] std::optional<BinkdLineParts> SplitBinkdLine(std::string_view line);

// The kinds of line a session is followed by; every other line is kOther.
enum class BinkdEvent : std::uint8_t {
  kOther,
  kOutgoingSession,  // "outgoing session with host..."
  kIncomingSession,  // "incoming session with host..."
  kSystem,           // "SYS name"
  kSysop,            // "ZYZ name"
  kLocation,         // "LOC place"
  kFileDone,         // "sent: ..." or "rcvd: ..."
  kDone,             // "done (...)"
  kProcessExited,    // the manager's "process N exited ..."
};
BinkdEvent EventOf(std::string_view text);

// The rate of a "sent:"/"rcvd:" line, "(size, rate CPS, address)", in
// whole bytes a second kept to 16 bits (65535 for more); 0 when the line
// holds none.
std::uint16_t FileRateOf(std::string_view text);

// What a "done" line says of its session:
//   done (to|from <address>|?, OK|failed, S/R: <sent>/<received>
//         (<bytes sent>/<bytes received> bytes))
struct BinkdSessionEnd {
  bool weCalled = false;  // "to"
  bool theyCalled = false;  // "from"
  NodeAddress address;      // 0:0/0.0 for "?"
  std::int32_t bytesSent = 0;
  std::int32_t bytesReceived = 0;
  std::uint8_t filesSent = 0;
  std::uint8_t filesReceived = 0;

  friend bool operator==(const BinkdSessionEnd&, const BinkdSessionEnd&) = default;
};
[[nodiscard]] std::optional<BinkdSessionEnd> SessionEndOf(std::string_view text);

// The process id of "process N exited ..."; nullopt for another text.
[[nodiscard]] std::optional<std::uint32_t> ExitedProcessOf(std::string_view text);

// What follows the three-letter tag of a SYS, ZYZ or LOC line.
inline std::string_view TagValue(std::string_view text) {
  return text.size() > 4 ? text.substr(4) : std::string_view();
}

}  // namespace vamo
