/*
 * Feeds literal log texts to the functions that take binkd's log apart and compares the results
 * with tables. SplitBinkdLine separates the bracketed id from the text after it; the other
 * functions are given such a text without its prefix. EventOf sorts a text by kind, while
 * FileRateOf, SessionEndOf and ExitedProcessOf draw the figures out of particular kinds. The calls
 * share no state, so cases can be added in any order.
 */
#include "scan/binkd_log_line.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

// Lines as binkd 1.1a writes them, ids of several widths.
TEST(BinkdLogLineTest, IdAndTextOfEachShape) {
  struct Case {
    std::string_view line;
    std::optional<std::uint32_t> id;  // nullopt: no line of a session
    std::string_view text;
  };
  // An id needs both brackets and digits between them, and text has to follow: "[12]" at the end
  // of a line gives no result.
  const Case cases[] = {
      {"+ 18 Dec 12:12:32 [24471] call to 2:5020/200@fidonet", 24471,
       "call to 2:5020/200@fidonet"},
      {"  18 Dec 14:08:04 [7] BEGIN, binkd/1.1a-115/Linux", 7, "BEGIN, binkd/1.1a-115/Linux"},
      {"- 18 Dec 14:08:04 [1234567] SYS Bravo", 1234567, "SYS Bravo"},
      {"", std::nullopt, ""},
      {"+ 18 Dec 12:12:32 24471 call to", std::nullopt, ""},
      {"+ 18 Dec 12:12:32 [24471 call to", std::nullopt, ""},
      {"+ 18 Dec 12:12:32 []  call to", std::nullopt, ""},
      {"+ 18 Dec 12:12:32 [x1] call to", std::nullopt, ""},
      {"+ 18 Dec 12:12:32 [12]", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto parts = SplitBinkdLine(c.line);
    // This has to be fatal: once it passes, a result in parts means that c.id holds a value too,
    // so *c.id below is valid.
    ASSERT_EQ(parts.has_value(), c.id.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->id, *c.id);
    EXPECT_EQ(parts->text, c.text);
  }
}

TEST(BinkdLogLineTest, EventOfEachLineKind) {
  // Near misses matter here: "incoming from" is not yet a session, and "sending" or "receiving"
  // announces a file that "sent:" or "rcvd:" later reports as done.
  const std::pair<std::string_view, BinkdEvent> cases[] = {
      {"outgoing session with 127.0.0.1:24602", BinkdEvent::kOutgoingSession},
      {"incoming session with 127.0.0.1", BinkdEvent::kIncomingSession},
      {"incoming from 127.0.0.1 (42616)", BinkdEvent::kOther},
      {"SYS Bravo Point Net", BinkdEvent::kSystem},
      {"ZYZ Bert Bravo", BinkdEvent::kSysop},
      {"LOC Koeln, Germany", BinkdEvent::kLocation},
      {"sent: /x/pic.zip (307200, 307200.00 CPS, 2:5020/200@fidonet)", BinkdEvent::kFileDone},
      {"rcvd: weekly.zip (460800, 460800.00 CPS, 2:5020/200@fidonet)", BinkdEvent::kFileDone},
      {"sending /x/a.zip as a.zip (122880)", BinkdEvent::kOther},
      {"receiving weekly.zip (460800 byte(s), off 0)", BinkdEvent::kOther},
      {"done (to 2:5020/200@fidonet, OK, S/R: 4/3 (440348/464648 bytes))", BinkdEvent::kDone},
      {"process 908 exited by signal 9", BinkdEvent::kProcessExited},
      {"call to 2:5020/200@fidonet", BinkdEvent::kOther},
      {"addr: 2:5020/200@fidonet", BinkdEvent::kOther},
      {"", BinkdEvent::kOther},
  };
  for (const auto& [text, event] : cases) EXPECT_EQ(EventOf(text), event) << text;
}

TEST(BinkdLogLineTest, FileRateIsTheWholeRateKeptTo16Bits) {
  // Fractions are dropped, not rounded (0.50 gives 0), and larger rates stop at 65535: 300000
  // would wrap to 37856 in 16 bits. A file name may hold parentheses itself, so the first "(" need
  // not open the figures. A missing or unreadable rate gives 0.
  const std::pair<std::string_view, std::uint16_t> cases[] = {
      {"rcvd: back.zip (5000, 5000.00 CPS, 2:5020/200@fidonet)", 5000},
      {"sent: /x/one.zip (300000, 300000.00 CPS, 2:5020/200@fidonet)", 65535},
      {"sent: /x/a (b).zip (10, 65535.99 CPS, 2:5020/200@fidonet)", 65535},
      {"rcvd: x (1, 0.50 CPS, 2:5020/200@fidonet)", 0},
      {"rcvd: x (1, 12 CPS, 2:5020/200@fidonet)", 12},
      {"rcvd: x (1, abc CPS, 2:5020/200@fidonet)", 0},
      {"rcvd: x", 0},
  };
  for (const auto& [text, rate] : cases) EXPECT_EQ(FileRateOf(text), rate) << text;
}

TEST(BinkdLogLineTest, SessionEndGivesDirectionAddressAndFigures) {
  const NodeAddress bravo{2, 5020, 200, 0};
  // Figures keep the S/R order, sent before received, for bytes and then files. A failed session
  // still yields a result, and "?" leaves the address zero. Oversized figures are capped:
  // 9999999999 bytes become 2147483647 and 999 files become 255. Incomplete figures give nullopt
  // rather than zeros.
  const std::pair<std::string_view, std::optional<BinkdSessionEnd>> cases[] = {
      {"done (to 2:5020/200@fidonet, OK, S/R: 4/3 (440348/464648 bytes))",
       BinkdSessionEnd{true, false, bravo, 440348, 464648, 4, 3}},
      {"done (from 2:5020/200.7@fidonet, OK, S/R: 1/2 (5000/301000 bytes))",
       BinkdSessionEnd{false, true, {2, 5020, 200, 7}, 5000, 301000, 1, 2}},
      {"done (to 2:5020/200, failed, S/R: 0/1 (0/1000 bytes))",
       BinkdSessionEnd{true, false, bravo, 0, 1000, 0, 1}},
      {"done (?, failed, S/R: 0/0 (0/0 bytes))", BinkdSessionEnd{}},
      {"done (from ?, failed, S/R: 0/0 (0/0 bytes))", BinkdSessionEnd{false, true, {}, 0, 0, 0, 0}},
      {"done (to 2:5020/200@fidonet, OK, S/R: 999/0 (9999999999/0 bytes))",
       BinkdSessionEnd{true, false, bravo, 2147483647, 0, 255, 0}},
      {"done (to 2:5020/200@fidonet, OK)", std::nullopt},
      {"done (to 2:5020/200@fidonet, OK, S/R: 4/3 (440348 bytes))", std::nullopt},
      {"done", std::nullopt},
  };
  for (const auto& [text, end] : cases) EXPECT_EQ(SessionEndOf(text), end) << text;
}

// The way a process ended makes no difference, but the wording does: "rc(3580)=0" holds a number
// and still names no exited process.
TEST(BinkdLogLineTest, ExitedProcess) {
  EXPECT_EQ(ExitedProcessOf("process 908 exited by signal 9"), 908u);
  EXPECT_EQ(ExitedProcessOf("process 908 exited with rc=0"), 908u);
  EXPECT_EQ(ExitedProcessOf("process x exited"), std::nullopt);
  EXPECT_EQ(ExitedProcessOf("rc(3580)=0"), std::nullopt);
}

}  // namespace
}  // namespace vamo
