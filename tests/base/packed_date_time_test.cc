/*
 * Checks the packing of date and time into 32 bits, with the date in the upper half and the time
 * in the lower, and the way back. That order of the halves is what lets packed values be compared
 * as plain numbers.
 */
#include "base/packed_date_time.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(PackedDateTime, PacksIntoTheFileTimeHalves) {
  const PackedDateTime packed = PackDateTime(1993, 12, 15, 14, 35, 47);
  // Year since 1980, month and day give 13 * 512 + 12 * 32 + 15 = 0x1B8F; the time gives 14 * 2048
  // + 35 * 32 + 23 = 0x7477.
  EXPECT_EQ(packed >> 16, 0x1B8Fu);
  EXPECT_EQ(packed & 0xFFFFu, 0x7477u);
  EXPECT_EQ(packed & 0x1Fu, 23u) << "seconds are stored halved";
}

TEST(PackedDateTime, UnpackDropsTheOddSecond) {
  const DateTimeFields expected{1993, 12, 15, 14, 35, 46};
  EXPECT_EQ(UnpackDateTime(PackDateTime(1993, 12, 15, 14, 35, 47)), expected);
}

TEST(PackedDateTime, RoundTripsTheWholeRange) {
  const DateTimeFields cases[] = {
      {1980, 1, 1, 0, 0, 0},
      {2107, 12, 31, 23, 59, 58},
      {2000, 2, 29, 12, 0, 30},
  };
  for (const auto& fields : cases)
    EXPECT_EQ(UnpackDateTime(PackDateTime(fields)), fields) << fields.year;
}

TEST(PackedDateTime, ComparesChronologicallyAsUnsigned) {
  // The year 2044 sets the top bit; it must still sort after 1999.
  EXPECT_LT(PackDateTime(1999, 12, 31, 23, 59, 58),
            PackDateTime(2044, 1, 1, 0, 0, 0));
  // A late time of day must not outweigh an earlier date.
  EXPECT_LT(PackDateTime(1993, 12, 15, 23, 59, 58),
            PackDateTime(1993, 12, 16, 0, 0, 0));
}

TEST(PackedDateTime, DayKeyIsMidnightOfTheSameDate) {
  const PackedDateTime midnight = PackDateTime(1993, 3, 5, 0, 0, 0);
  for (int hour : {0, 9, 23})
    EXPECT_EQ(DayKey(PackDateTime(1993, 3, 5, hour, 59, 59)), midnight) << hour;
  EXPECT_EQ(midnight & 0xFFFFu, 0u);
}

}  // namespace
}  // namespace vamo
