/*
 * Generates a log in memory from a fixed plan, then reads it back line by line as an independent
 * check on the generator's own tally. The test follows sessions by the id in brackets: a start
 * opens one, and a done, refused or killed line closes it and adds to a second tally. At the end
 * no session may be open and both tallies must agree.
 */
#include "lib/binkd_log_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace vamo {
namespace {

std::string Written(const BinkdLogPlan& plan, BinkdLogTally* tally = nullptr) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_TRUE(WriteBinkdLog(plan, out, tally));
  // The stream must be closed before text and size are read, as open_memstream only settles them
  // on a flush or close; the buffer is then the caller's to free.
  std::fclose(out);
  std::string log(text, size);
  std::free(text);
  return log;
}

// Two months of 50 sessions a day, and a restart of binkd.
BinkdLogPlan TwoBusyMonths() {
  BinkdLogPlan plan;
  plan.sessions = 3000;
  plan.days = 60;
  plan.lastYear = 2026;
  plan.lastMonth = 12;
  plan.lastDay = 31;
  plan.systems = 20;
  return plan;
}

// The log a benchmark scans must be what binkd writes, and the figures it
// is checked against must be what the log holds: the line shape with
// stamps in order, sessions that interleave and ids that come again, and
// each session's end as counted.
TEST(BinkdLogGeneratorTest, WritesBinkdsLinesAndSessionsAsCounted) {
  BinkdLogTally tally;
  const std::string log = Written(TwoBusyMonths(), &tally);
  // The second run passes no tally, so this also shows that counting leaves the text unchanged.
  EXPECT_EQ(log, Written(TwoBusyMonths())) << "the same plan gave another log";

  const std::regex shape(R"(([!?+\- ]) (\d\d) (\w\w\w) (\d\d:\d\d:\d\d) \[(\d+)\] (.+))");
  std::istringstream lines(log);
  std::string line, lastStamp;
  std::map<int, int> open;  // id -> sessions started and not ended
  std::map<int, int> starts;
  int interleaved = 0, lineNumber = 0;
  BinkdLogTally counted;
  while (std::getline(lines, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << lineNumber << ": " << line;
    // The month's place in the string is a multiple of 3, so Jan becomes 10 and Dec, at 33,
    // becomes 21: two digits each, which lets stamps compare as text. They hold no year, so the
    // plan must stay within one; 60 days up to 31 December begin on 2 November.
    const auto month = std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(match[3].str());
    const std::string stamp = std::to_string(10 + month / 3) + match[2].str() + match[4].str();
    EXPECT_LE(lastStamp, stamp) << lineNumber << ": " << line;
    lastStamp = stamp;
    const int id = std::stoi(match[5]);
    const std::string text = match[6];
    if (text.starts_with("call to ") || text.starts_with("incoming session with ")) {
      // Tested before this session is added, so it counts starts that find another one open.
      interleaved += !open.empty();
      ++open[id];
      ++starts[id];
    } else if (text.starts_with("done (")) {
      // A count of 0 means no start was seen, and 2 that the id was taken again while still in
      // use.
      EXPECT_EQ(open[id], 1) << lineNumber << ": a done without its start: " << line;
      open.erase(id);
      ++(text.starts_with("done (to ") ? counted.outbound : counted.inbound);
      // A failed session is counted here on top of its direction, not instead of it.
      counted.failed += text.find(", failed, ") != std::string::npos;
    } else if (text.ends_with("failed: Connection refused")) {
      open.erase(id);
      ++counted.refused;
    } else if (std::smatch killed;
               std::regex_match(text, killed, std::regex(R"(process (\d+) exited by signal 9)"))) {
      // The session that ended is the one named in the text, not the id in brackets; erasing
      // exactly one entry proves it was open.
      EXPECT_EQ(open.erase(std::stoi(killed[1])), 1u) << lineNumber << ": " << line;
      ++counted.killed;
    }
  }
  EXPECT_TRUE(open.empty()) << "sessions without an end";
  EXPECT_EQ(counted.outbound, tally.outbound);
  EXPECT_EQ(counted.inbound, tally.inbound);
  EXPECT_EQ(counted.failed, tally.failed);
  EXPECT_EQ(counted.killed, tally.killed);
  EXPECT_EQ(counted.refused, tally.refused);
  EXPECT_GT(tally.outbound, 1000);
  EXPECT_GT(tally.inbound, 1000);
  EXPECT_GT(tally.failed, 0);
  EXPECT_GT(tally.killed, 0);
  EXPECT_GT(tally.refused, 0);
  EXPECT_GT(interleaved, 300) << "sessions hardly overlap";
  int reused = 0;
  for (const auto& [id, count] : starts) reused += count > 1;
  EXPECT_GT(reused, 20) << "ids are not used again";
  // The tallies could agree without these lines ever being written, so each is looked for by its
  // text.
  for (const char* kind : {" (n/a or busy)", "] have ", "byte(s), off ", "BEGIN, binkd/",
                           "got signal #15.", "Connection reset by peer", "incorrect password",
                           "Bad password", "got M_BSY"})
    EXPECT_NE(log.find(kind), std::string::npos) << "no line with " << kind;
}

}  // namespace
}  // namespace vamo
