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
// Every line of the log is split: inline, digit by digit, kept to 32 bits
// by saturation.
[[nodiscard]] inline std::optional<BinkdLineParts> SplitBinkdLine(std::string_view line) {
  constexpr std::size_t kIdColumn = 19;  // 1-based: "[" follows the stamp
  if (line.size() < kIdColumn + 2 || line[kIdColumn - 1] != '[') return std::nullopt;
  const char* at = line.data() + kIdColumn;
  const char* const end = line.data() + line.size();
  const char* const digits = at;
  std::uint64_t id = 0;
  constexpr std::uint64_t kMost = 0xFFFFFFFFu;
  while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
    id = id * 10 + static_cast<std::uint64_t>(*at - '0');
    if (id > kMost) id = kMost;
    ++at;
  }
  if (at == digits || end - at < 2 || at[0] != ']' || at[1] != ' ') return std::nullopt;
  at += 2;
  return BinkdLineParts{static_cast<std::uint32_t>(id),
                        std::string_view(at, static_cast<std::size_t>(end - at))};
}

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
// Every line is asked: inline.
inline BinkdEvent EventOf(std::string_view text) {
  if (text.empty()) return BinkdEvent::kOther;
  // The first letter tells most lines apart without comparing the rest.
  switch (text.front()) {
    case 'o':
      if (text.starts_with("outgoing session with ")) return BinkdEvent::kOutgoingSession;
      break;
    case 'i':
      if (text.starts_with("incoming session with ")) return BinkdEvent::kIncomingSession;
      break;
    case 'S':
      if (text.starts_with("SYS ")) return BinkdEvent::kSystem;
      break;
    case 'Z':
      if (text.starts_with("ZYZ ")) return BinkdEvent::kSysop;
      break;
    case 'L':
      if (text.starts_with("LOC ")) return BinkdEvent::kLocation;
      break;
    case 's':
      if (text.starts_with("sent: ")) return BinkdEvent::kFileDone;
      break;
    case 'r':
      if (text.starts_with("rcvd: ")) return BinkdEvent::kFileDone;
      break;
    case 'd':
      if (text.starts_with("done (")) return BinkdEvent::kDone;
      break;
    case 'p':
      if (text.starts_with("process ")) return BinkdEvent::kProcessExited;
      break;
    default:
      break;
  }
  return BinkdEvent::kOther;
}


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
