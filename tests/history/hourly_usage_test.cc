/*
 * Checks the average seconds of calls per hour of the day, computed from a call file. A call's
 * full length is added to the hour in which it ended, and each of the 24 sums is then divided by
 * the number of days from the first record to the last, both counted. The records are taken in
 * file order, so the span depends on the first and last whole record and not on the earliest and
 * latest date.
 */
#include "history/hourly_usage.h"

#include <gtest/gtest.h>

#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

class HourlyUsageTest : public ::testing::Test {
 protected:
  // Writes the bytes as the call file, replacing any earlier content, and opens it for reading as
  // the computation expects.
  std::optional<HourlyUsage> UsageOf(std::vector<std::uint8_t> bytes) {
    fake_.files.PutBytes("/bink/SAVEIN.HIS", std::move(bytes));
    auto file = fake_.files.Open("/bink/SAVEIN.HIS", OpenMode::kRead).file;
    return ComputeHourlyUsage(*file);
  }

  testing::FakeOs fake_;
};

// The first call began at 8:05, yet hours 8 and 9 stay at 0.
TEST_F(HourlyUsageTest, WholeCallCountsForTheHourItEnded) {
  // Two hours ending at 10:05 belong to hour 10 alone.
  const auto usage = UsageOf(CallFileBytes({CallEndingAt(1993, 7, 1, 10, 5, 0, 7200),
                                            CallEndingAt(1993, 7, 1, 14, 20, 0, 1800)}));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->dayCount, 1);
  for (int hour = 0; hour < 24; ++hour) {
    const std::uint32_t expected = hour == 10 ? 7200 : hour == 14 ? 1800 : 0;
    EXPECT_EQ(usage->secondsPerDay[hour], expected) << "hour " << hour;
  }
}

// The eight days without calls count as well, so 2009 seconds are divided by 10 and the remaining
// 9 are dropped.
TEST_F(HourlyUsageTest, SpanCountsDaysWithoutCallsAndDropsTheRemainder) {
  // 1 July to 10 July: 10 days; 1009 + 1000 seconds in hour 3 give 200.
  const auto usage = UsageOf(CallFileBytes({CallEndingAt(1993, 7, 1, 3, 0, 0, 1009),
                                            CallEndingAt(1993, 7, 10, 3, 59, 58, 1000)}));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->dayCount, 10);
  EXPECT_EQ(usage->secondsPerDay[3], 200u);
  EXPECT_EQ(usage->firstDay, (DateTimeFields{1993, 7, 1, 0, 0, 0}));
  EXPECT_EQ(usage->lastDay, (DateTimeFields{1993, 7, 10, 0, 0, 0}));
}

TEST_F(HourlyUsageTest, SpanAcrossTheYearEnd) {
  const auto usage = UsageOf(CallFileBytes({CallEndingAt(1993, 12, 31, 1, 0, 0, 60),
                                            CallEndingAt(1994, 1, 1, 1, 0, 0, 60)}));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->dayCount, 2);
  EXPECT_EQ(usage->secondsPerDay[1], 60u);
}

// An empty file is a valid result without dates, unlike a file that cannot be read, which gives no
// result at all.
TEST_F(HourlyUsageTest, EmptyFileHasNoDatesAndNoUsage) {
  const auto usage = UsageOf({});
  ASSERT_TRUE(usage);
  EXPECT_FALSE(usage->firstDay);
  EXPECT_FALSE(usage->lastDay);
  EXPECT_EQ(usage->dayCount, 0);
  EXPECT_EQ(usage->secondsPerDay, (std::array<std::uint32_t, 24>{}));
}

// A span of 0 or less is no usable divisor, so the plain sum of 300 + 300 is kept.
TEST_F(HourlyUsageTest, LastRecordBeforeFirstLeavesTheSumsWhole) {
  // 3 July then 1 July: the span is -1 days; nothing is divided by it.
  const auto usage = UsageOf(CallFileBytes({CallEndingAt(1993, 7, 3, 8, 0, 0, 300),
                                            CallEndingAt(1993, 7, 1, 8, 0, 0, 300)}));
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->dayCount, -1);
  EXPECT_EQ(usage->secondsPerDay[8], 600u);
}

// 10000 calls of 3 s make 30000 seconds, and over two days that is 15000. Had the torn record
// counted, the span would reach 9 July and hour 0 would no longer be empty.
TEST_F(HourlyUsageTest, ReadsPastManyBlocksAndIgnoresACutLastRecord) {
  std::vector<CallRecord> calls(10000, CallEndingAt(1993, 7, 1, 23, 30, 0, 3));
  calls.back() = CallEndingAt(1993, 7, 2, 23, 30, 0, 3);
  std::vector<std::uint8_t> bytes = CallFileBytes(calls);
  // A torn record of a later day must not count or move the span's end.
  const auto torn = EncodeCallRecord(CallEndingAt(1993, 7, 9, 0, 0, 0, 999));
  bytes.insert(bytes.end(), torn.begin(), torn.begin() + 20);
  const auto usage = UsageOf(bytes);
  ASSERT_TRUE(usage);
  EXPECT_EQ(usage->dayCount, 2);
  EXPECT_EQ(usage->secondsPerDay[23], 15000u);
  EXPECT_EQ(usage->secondsPerDay[0], 0u);
}

// The mark is set by path before the file is written. With its size unknown the number of records
// cannot be told, so there is no result even though the content is valid.
TEST_F(HourlyUsageTest, FileThatCannotBeReadGivesNothing) {
  fake_.files.unknownSize.insert("/bink/SAVEIN.HIS");
  EXPECT_FALSE(UsageOf(CallFileBytes({CallEndingAt(1993, 7, 1, 3, 0, 0, 10)})));
}

}  // namespace
}  // namespace vamo
