#include "scan/status_log_line.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "base/packed_date_time.h"

namespace vamo {
namespace {

LogStamp StampOf(std::string_view line, int monthInForce, int todayYear, int todayMonth,
                 int todayDay) {
  LogStamp stamp;
  ReadLogStamp(line, monthInForce, todayYear, todayMonth, todayDay, stamp);
  return stamp;
}

// Today is 15 Dec 1993 unless a row says otherwise.
LogStamp Stamp(std::string_view line, int monthInForce = 12) {
  return StampOf(line, monthInForce, 1993, 12, 15);
}

TEST(LogStampTest, ReadsTheFixedColumns) {
  const LogStamp s = Stamp("+ 15 Dec 14:35:47 BINK Connect 9600");
  EXPECT_EQ(s.day, 15);
  EXPECT_EQ(s.month, 12);
  EXPECT_EQ(s.year, 1993);
  EXPECT_EQ(s.hour, 14);
  EXPECT_EQ(s.minute, 35);
  EXPECT_EQ(s.second, 47);  // the odd second stays for the time of day
  EXPECT_EQ(s.packed, PackDateTime(1993, 12, 15, 14, 35, 46));
  EXPECT_DOUBLE_EQ(TimeOfDay(s), 14 + 35 / 60.0 + 47 / 3600.0);
}

// A call's start time is kept in the resume point: the time of day is the
// very number the division gives, to the last bit, for every minute and
// second, and for fields a stamp of unusual digits may give.
TEST(LogStampTest, TimeOfDayIsTheNumberOfTheDivision) {
  LogStamp stamp;
  for (int hour : {0, 13, 23, 99}) {
    for (int minute = -1; minute <= 100; ++minute) {
      for (int second = -1; second <= 100; ++second) {
        stamp.hour = hour;
        stamp.minute = minute;
        stamp.second = second;
        const double divided = hour + minute / 60.0 + second / 3600.0;
        ASSERT_EQ(TimeOfDay(stamp), divided) << hour << ":" << minute << ":" << second;
      }
    }
  }
}

TEST(LogStampTest, YearIsTodaysUnlessTheDateLiesAfterToday) {
  struct Case {
    std::string_view line;
    int todayMonth, todayDay;
    int year;
  } cases[] = {
      {"  15 Dec 10:00:00 BINK x", 12, 15, 1993},  // today
      {"  14 Dec 10:00:00 BINK x", 12, 15, 1993},  // yesterday
      {"  16 Dec 10:00:00 BINK x", 12, 15, 1992},  // tomorrow: last year's
      {"  31 Dec 23:59:58 BINK x", 1, 2, 1992},    // over New Year
      {"  02 Jan 00:00:00 BINK x", 1, 2, 1993},
      {"  01 Feb 00:00:00 BINK x", 1, 2, 1992},
  };
  for (const Case& c : cases) {
    const LogStamp s = StampOf(c.line, 12, 1993, c.todayMonth, c.todayDay);
    EXPECT_EQ(s.year, c.year) << c.line;
    EXPECT_EQ(UnpackDateTime(s.packed).year, c.year) << c.line;
  }
}

TEST(LogStampTest, UnknownMonthKeepsTheMonthInForceAndBadNumbersAreZero) {
  struct Case {
    std::string_view line;
    int month, day, hour, minute, second;
  } cases[] = {
      {"  15 dec 14:35:47 BINK x", 7, 15, 14, 35, 47},  // case matters
      {"  15 Foo 14:35:47 BINK x", 7, 15, 14, 35, 47},
      {"  xx Mar ab:35:4", 3, 0, 0, 35, 4},  // cut short: "4"
      {"  05 Jan", 1, 5, 0, 0, 0},
      {"abc", 7, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const LogStamp s = StampOf(c.line, 7, 1993, 12, 31);
    EXPECT_EQ(s.month, c.month) << c.line;
    EXPECT_EQ(s.day, c.day) << c.line;
    EXPECT_EQ(s.hour, c.hour) << c.line;
    EXPECT_EQ(s.minute, c.minute) << c.line;
    EXPECT_EQ(s.second, c.second) << c.line;
  }
}

// The reader that keeps the date of the line before gives what ReadLogStamp
// gives, line after line: usual stamps, stamps of other days and months,
// months it does not know (the month in force counts then), fields that
// are no number, and lines too short for a stamp, in every order.
TEST(LogStampReaderTest, GivesWhatReadLogStampGivesLineAfterLine) {
  const std::string_view lines[] = {
      "+ 15 Dec 14:35:47 BINK Connect 9600",
      "  15 Dec 14:35:49 BINK x",
      "  16 Dec 00:00:00 BINK tomorrow: last year's",
      "  15 Dec 23:59:59",
      "  15 Dec 23:59:5",
      "  15 dec 10:00:00 BINK x",
      "  15 Foo 10:00:00 BINK x",
      "  15 Jan 10:00:00 BINK x",
      "  15 Jan 1x:00:00 BINK x",
      "  15 Jan 10:0x:00 BINK x",
      "  15 Jan 10:00:x0 BINK x",
      "  15 Jan 10;00;00 BINK x",
      "  1x Jan 10:00:00 BINK x",
      "  x5 Jan 10:00:00 BINK x",
      "   5 Jan 10:00:00 BINK x",
      "  05 Jan 99:99:99 BINK x",
      "  05 Jan /0:00:00 BINK x",
      "  05 Jan :0:00:00 BINK x",
      "  05 Jan 1\xff:00:00 BINK x",
      "  31 Dec 23:59:58 BINK x",
      "  05 Jan",
      "abc",
      "",
      // Date columns of zero bytes, as a damaged log may hold them.
      std::string_view("\x14\0\0\0\0\0\0\0 00:06:15 BINK Connect", 30),
  };
  constexpr std::size_t kCount = std::size(lines);
  for (const int todayMonth : {12, 1}) {
    // Every pair of lines one after the other, from a new reader (as a scan
    // that goes on from its resume point has) and from one that has read
    // all before.
    std::vector<std::size_t> order;
    for (std::size_t a = 0; a < kCount; ++a)
      for (std::size_t b = 0; b < kCount; ++b) order.insert(order.end(), {a, b, a});
    LogStampReader walker(1993, todayMonth, 15);
    int monthInForce = 7;
    for (std::size_t at = 0; at < order.size(); ++at) {
      LogStampReader fresh(1993, todayMonth, 15);
      int freshMonth = monthInForce;
      for (std::size_t pair = at - at % 3; pair <= at; ++pair) {
        LogStamp expected, got;
        ReadLogStamp(lines[order[pair]], freshMonth, 1993, todayMonth, 15, expected);
        fresh.Read(lines[order[pair]], LogStamp{.month = freshMonth}, got);
        ASSERT_EQ(got, expected) << "new reader, " << pair - (at - at % 3) << ": "
                                 << lines[order[pair]];
        freshMonth = expected.month;
      }
      const std::string_view line = lines[order[at]];
      LogStamp expected, got;
      ReadLogStamp(line, monthInForce, 1993, todayMonth, 15, expected);
      walker.Read(line, LogStamp{.month = monthInForce}, got);
      ASSERT_EQ(got, expected) << line << " (today's month " << todayMonth << ")";
      monthInForce = expected.month;
    }
  }
}

TEST(HoldsByteTest, FindsTheByteAnywhereInTheLineAndNowhereElse) {
  // Lines of every length up to 70, the byte at every place or nowhere; the
  // bytes around the line hold it too, and must not count.
  const std::string around(100, ')');
  for (std::size_t length = 0; length <= 70; ++length) {
    std::string text = around + std::string(length, 'x') + around;
    const std::string_view line(text.data() + around.size(), length);
    EXPECT_FALSE(HoldsByte(line, ')')) << length;
    for (std::size_t at = 0; at < length; ++at) {
      text[around.size() + at] = ')';
      EXPECT_TRUE(HoldsByte(line, ')')) << length << " at " << at;
      text[around.size() + at] = 'x';
    }
  }
}

TEST(LogMessageTest, CallStartsAndEnds) {
  struct Case {
    std::string_view line;
    bool inboundStart, callEnd;
  } cases[] = {
      {"# 14 Dec 13:02:11 BINK Ring", true, false},  // exactly 27 characters
      {"# 14 Dec 13:02:11 BINK Ring ", false, false},
      {"# 14 Dec 13:02:11 BINK Ringing", false, false},
      {"# 14 Dec 13:02:11 BINK Rin", false, false},
      {"  14 Dec 13:02:11 BINK Incoming call", true, false},
      {"  14 Dec 13:02:11 BINK Incoming", false, false},
      {"  14 Dec 13:02:11 BINK incoming call", false, false},
      {"* 14 Dec 13:02:11 BINK End of connection attempt", false, true},
      {"* 14 Dec 13:02:11 BINK End of", false, true},
      {"+ 14 Dec 13:02:11 BINK End of connection attempt", false, false},
      {"* 14 Dec 13:02:11 BINK  End of connection attempt", false, false},
      {"* 14 Dec 13:02:11 BINK end of connection attempt", false, false},
      {"*", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInboundCallStart(c.line), c.inboundStart) << c.line;
    EXPECT_EQ(IsCallEnd(c.line), c.callEnd) << c.line;
  }
}

TEST(LogMessageTest, MessageStartsAtColumn24) {
  EXPECT_EQ(LogMessage("+ 15 Dec 14:35:47 BINK Connect 9600"), "Connect 9600");
  EXPECT_EQ(LogMessage("+ 15 Dec 14:35:47 BINK "), "");
  EXPECT_EQ(LogMessage("+ 15 Dec 14:35:47 BINK"), "");
  EXPECT_TRUE(MessageBeginsWith("+ 15 Dec 14:35:47 BINK Connect 9600", "Connect"));
  EXPECT_FALSE(MessageBeginsWith("+ 15 Dec 14:35:47 BINK  Connect 9600", "Connect"));
}

TEST(RemoteAddressTextTest, AddressForms) {
  struct Case {
    std::string_view line;
    std::string_view address;
  } cases[] = {
      {": 15 Dec 14:35:50 BINK Fido Central (2:240/5)", "2:240/5"},
      {": 15 Dec 14:35:50 BINK Fido Central (2:240/5@fidonet)", "2:240/5"},
      {": 15 Dec 14:35:50 BINK Fido Central (2:240/5.7@fidonet) extra", "2:240/5.7"},
      {": 15 Dec 14:35:50 BINK The (Big) Hub (1:2/3)", "1:2/3"},
      {": 15 Dec 14:35:50 BINK Point Box (2:240/5.7)", "2:240/5.7"},
      {": 15 Dec 14:35:50 BINK Fido@Home (2:240/5)", "2:240/5"},
      {": 15 Dec 14:35:50 BINK Fido Central (2:240/5@fidonet.with.a.long.name)", "2:240/5"},
      {": 15 Dec 14:35:50 BINK Fido Central (2:240/5) (x@y)", "x"},  // the second " ("
      {": 15 Dec 14:35:50 BINK (2:240/5)", "2:240/5"},
      {": 15 Dec 14:35:50 BINK Fido Central (", ""},
      {": 15 Dec 14:35:50 BINK Unknown mailer", "unknown"},
      {"* 15 Dec 14:35:50 BINK End of connection attempt", "unknown"},
      // Without " (" and without "BINK" where it belongs the rules still
      // give a text, which then reads as no address.
      {"xyz", "y"},
      {"", ""},
      {" (", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoteAddressText(c.line), c.address) << c.line;
}

TEST(TransferFiguresTest, RateAndSize) {
  struct Case {
    std::string_view line;
    bool transfer;
    std::uint16_t cps;
    std::int32_t bytes;
  } cases[] = {
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (12040 bytes)", true, 1605, 12040},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (12040 bytes), 8 s", true, 1605, 12040},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (0 bytes)", true, 1605, 0},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (lots bytes)", true, 1605, 0},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (-5 bytes)", true, 1605, -5},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (2147483647 bytes)", true, 1605, 2147483647},
      // Cut to ten characters before it is read.
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (123456789012 bytes)", true, 1605, 1234567890},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (9999999999 bytes)", true, 1605, 0},
      {"+ 15 Dec 14:36:02 BINK CPS:  1605 (12 bytes)", true, 0, 12},  // rate not at 29
      {"+ 15 Dec 14:36:02 BINK CPS: 70000 (12 bytes)", true, 70000 - 65536, 12},
      {"+ 15 Dec 14:36:02 BINK (12 bytes)", true, 0, 12},
      {"+ 15 Dec 14:36:02 BINK 12 bytes) (", true, 0, 0},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (12040 bytes", false, 0, 0},
      {"+ 15 Dec 14:36:02 BINK Bits Net (2:10846/170@fidonet)", false, 0, 0},
      // Not the usual shape: each read by the rules all the same.
      {"+ 15 Dec 14:36:02 BINK (x) 1605 (12 bytes)", true, 0, 0},
      {"+ 15 Dec 14:36:02 BINK CPS:)1605 (12 bytes)", true, 1605, 12},
      {"+ 15 Dec 14:36:02 BINK CPS: 1234567890 (12 bytes)", true, 722, 12},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (12 bytes) (9 bytes)", true, 1605, 12},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (+12 bytes)", true, 1605, 12},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605(12 bytes)", true, 0, 0},
      {"+ 15 Dec 14:36:02 BINK CPS: 1605 (12 bytes", false, 0, 0},
      {"* 15 Dec 14:36:02 BINK CPS: 7 (1 bytes)", true, 7, 1},
  };
  for (const Case& c : cases) {
    const std::optional<TransferFigures> f = TransferFiguresOf(c.line);
    ASSERT_EQ(f.has_value(), c.transfer) << c.line;
    if (!f) continue;
    EXPECT_EQ(f->cps, c.cps) << c.line;
    EXPECT_EQ(f->bytes, c.bytes) << c.line;
  }
}

}  // namespace
}  // namespace vamo
