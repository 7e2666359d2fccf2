/*
 * Pins down the byte layout of the call and day records and the arithmetic for adding day
 * counters. Each record is encoded and compared with a literal list of bytes, then decoded again
 * and compared with the start. The literal list is needed because a round trip alone would also
 * pass if encoder and decoder shared the same mistake.
 */
#include <gtest/gtest.h>

#include <vector>

#include "history/call_record.h"
#include "history/day_record.h"

namespace vamo {
namespace {

// Turns the fixed array into a vector, so that a comparison with the expected list covers the
// length as well as the content.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

TEST(CallRecord, EncodesEveryFieldLittleEndianAtItsOffset) {
  CallRecord r;
  r.endTime = 0x1B8F7477;
  r.zone = 2;
  r.net = -1;  // signed fields keep their two's complement bytes
  // The two bytes differ, so a swapped order shows: 0x1234 must be stored as 34 12.
  r.node = 0x1234;
  r.point = -32768;
  r.seconds = 65535;
  r.bytesReceived = 0x01020304;
  r.bytesSent = -2;
  r.cost = 0xABCD;
  r.highCps = 2400;
  r.filesReceived = 255;
  r.filesSent = 7;
  r.task = 3;
  const std::vector<std::uint8_t> expected = {
      0x77, 0x74, 0x8F, 0x1B,  // endTime, time half first
      0x02, 0x00,              // zone
      0xFF, 0xFF,              // net
      0x34, 0x12,              // node
      0x00, 0x80,              // point
      0xFF, 0xFF,              // seconds
      0x04, 0x03, 0x02, 0x01,  // bytesReceived
      0xFE, 0xFF, 0xFF, 0xFF,  // bytesSent
      0xCD, 0xAB,              // cost
      0x60, 0x09,              // highCps
      0xFF, 0x07, 0x03};       // files received, sent, task
  EXPECT_EQ(Bytes(EncodeCallRecord(r)), expected);
  EXPECT_EQ(DecodeCallRecord(EncodeCallRecord(r)), r);
}

// With all bits set, a signed field reads as -1 and an unsigned one as its largest value, 65535 or
// 255. This shows the sign of each field checked here, which matters for values with the top bit
// set.
TEST(CallRecord, DecodesHighBitsAsTheTableSays) {
  std::array<std::uint8_t, kCallRecordSize> bytes;
  bytes.fill(0xFF);
  const CallRecord r = DecodeCallRecord(bytes);
  EXPECT_EQ(r.endTime, 0xFFFFFFFFu);
  EXPECT_EQ(r.zone, -1);
  EXPECT_EQ(r.point, -1);
  EXPECT_EQ(r.seconds, 65535);
  EXPECT_EQ(r.bytesReceived, -1);
  EXPECT_EQ(r.cost, 65535);
  EXPECT_EQ(r.highCps, 65535);
  EXPECT_EQ(r.filesSent, 255);
  EXPECT_EQ(r.task, 255);
}

TEST(DayRecord, EncodesEveryFieldLittleEndianAtItsOffset) {
  DayRecord r;
  r.day = 0x1B8F0000;
  r.inboundCalls = 3;
  r.outboundCalls = -1;
  r.humanCallers = 0x0102;
  r.filesReceived = 12;
  r.filesSent = 4;
  r.connects = -32768;
  r.bytesReceived = 0x7FFFFFFF;
  r.bytesSent = -65536;
  // In field order: the day in four bytes, six counters of two bytes each, then two byte totals of
  // four, 24 bytes together. -32768 is stored as 00 80 and -65536 as 00 00 FF FF.
  const std::vector<std::uint8_t> expected = {
      0x00, 0x00, 0x8F, 0x1B, 0x03, 0x00, 0xFF, 0xFF, 0x02, 0x01, 0x0C, 0x00,
      0x04, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(EncodeDayRecord(r)), expected);
  EXPECT_EQ(DecodeDayRecord(EncodeDayRecord(r)), r);
}

// Each sum is cut to its own field and carries nothing into its neighbour. 32767 + 1 gives -32768
// in 16 bits, 0x7FFFFFFF + 1 gives the lowest 32-bit value, and -1 + 1 gives 0.
TEST(DayRecord, AddingWrapsEachFieldAtItsWidth) {
  DayRecord total;
  total.day = 0x1B8F0000;
  total.inboundCalls = 32767;
  total.outboundCalls = -1;
  total.connects = 5;
  total.bytesReceived = 0x7FFFFFFF;
  total.bytesSent = -1;
  DayRecord portion;
  portion.day = 0x12340000;  // the total's day wins
  portion.inboundCalls = 1;
  portion.outboundCalls = 1;
  portion.connects = 2;
  portion.bytesReceived = 1;
  portion.bytesSent = 1;
  const DayRecord sum = AddDayCounters(total, portion);
  EXPECT_EQ(sum.day, 0x1B8F0000u);
  EXPECT_EQ(sum.inboundCalls, -32768);
  EXPECT_EQ(sum.outboundCalls, 0);
  EXPECT_EQ(sum.connects, 7);
  EXPECT_EQ(sum.bytesReceived, static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(sum.bytesSent, 0);
}

}  // namespace
}  // namespace vamo
