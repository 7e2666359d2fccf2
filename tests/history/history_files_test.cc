/*
 * Covers the names of the history files and the two kinds of record file behind them. Call files
 * grow by appending, singly or in blocks, while a day file merges new totals into its last record
 * if that has the same day. Both count only whole records, so an incomplete tail is overwritten by
 * the next write and later records stay aligned. The failure tests use the fake file system's
 * switches to check that a refused open or write leaves the stored bytes and the record count as
 * they were.
 */
#include "history/history_files.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;

// The task is compared as text, not as a number: "0" gives the plain names, but "00" becomes part
// of the name.
TEST(HistoryFileNames, FollowTheTaskText) {
  struct Case {
    std::string task, inbound, outbound, days;
  } cases[] = {
      {"", "SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"},
      {"0", "SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"},
      {"00", "SAVEI00.HIS", "SAVEO00.HIS", "TRANS00.HIS"},
      {"3", "SAVEI3.HIS", "SAVEO3.HIS", "TRANS3.HIS"},
  };
  for (const auto& c : cases) {
    const HistoryNames names = HistoryFileNames(c.task);
    EXPECT_EQ(names.inbound, c.inbound) << c.task;
    EXPECT_EQ(names.outbound, c.outbound) << c.task;
    EXPECT_EQ(names.days, c.days) << c.task;
  }
}

// The limit applies to the finished name, not just the task: the five-letter stem leaves room for
// 35 of the 40 task characters, and the .HIS ending is cut off as well.
TEST(HistoryFileNames, CutLongTaskTextsToFortyCharacters) {
  const std::string task = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  ASSERT_EQ(task.size(), 40u);
  const HistoryNames names = HistoryFileNames(task);
  EXPECT_EQ(names.inbound, "SAVEI" + task.substr(0, 35));
  EXPECT_EQ(names.outbound, "SAVEO" + task.substr(0, 35));
  EXPECT_EQ(names.days, "TRANS" + task.substr(0, 35));
}

// Builds a record that the tag makes unique through its end time and node, so a lost, doubled or
// misplaced record shows up when bytes are compared.
CallRecord Call(std::uint32_t tag) {
  CallRecord r;
  r.endTime = PackDateTime(1993, 12, 15, 10, 0, 0) + tag;
  r.node = static_cast<std::int16_t>(tag);
  r.seconds = 100;
  return r;
}

// Gives the exact file content expected for these records, one encoded record after another with
// nothing between them.
std::vector<std::uint8_t> CallBytes(std::initializer_list<std::uint32_t> tags) {
  std::vector<std::uint8_t> bytes;
  for (auto tag : tags) {
    const auto encoded = EncodeCallRecord(Call(tag));
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

class CallFileTest : public ::testing::Test {
 protected:
  FakeFileSystem files;
  const std::string path = "/bink/SAVEOUT.HIS";
};

TEST_F(CallFileTest, CreatesAMissingFileAndAppends) {
  auto file = OpenCallFile(files, path);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->created());
  EXPECT_EQ(file->recordCount(), 0u);
  EXPECT_TRUE(file->Append(Call(1)));
  EXPECT_TRUE(file->Append(Call(2)));
  EXPECT_EQ(file->recordCount(), 2u);
  EXPECT_EQ(files.Bytes(path), CallBytes({1, 2}));
}

TEST_F(CallFileTest, AppendsBehindExistingRecords) {
  files.PutBytes(path, CallBytes({1, 2}));
  auto file = OpenCallFile(files, path);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->created());
  EXPECT_EQ(file->recordCount(), 2u);
  EXPECT_TRUE(file->Append(Call(3)));
  EXPECT_EQ(files.Bytes(path), CallBytes({1, 2, 3}));
}

// Each tail is shorter than a record, so the count stays at 2 and the next append starts where the
// tail did. Record 3 covers the tail completely; record 4 then shows that the write position moved
// on by one whole record.
TEST_F(CallFileTest, TornTailIsOverwrittenByTheNextAppend) {
  for (std::size_t tail : {1u, 13u, 28u}) {
    std::vector<std::uint8_t> bytes = CallBytes({1, 2});
    bytes.insert(bytes.end(), tail, 0xEE);
    files.PutBytes(path, bytes);
    auto file = OpenCallFile(files, path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->recordCount(), 2u) << tail;
    EXPECT_TRUE(file->Append(Call(3)));
    EXPECT_TRUE(file->Append(Call(4)));
    EXPECT_EQ(files.Bytes(path), CallBytes({1, 2, 3, 4})) << tail;
  }
}

// A block advances the count by its length, here from 1 to 3, and the single append after it must
// land behind the whole block.
TEST_F(CallFileTest, BlockAppendGoesBehindTheLastWholeRecord) {
  std::vector<std::uint8_t> bytes = CallBytes({1});
  bytes.insert(bytes.end(), 17, 0xEE);
  files.PutBytes(path, bytes);
  auto file = OpenCallFile(files, path);
  ASSERT_TRUE(file);
  const CallRecord block[] = {Call(2), Call(3)};
  EXPECT_TRUE(file->Append(block));
  EXPECT_EQ(file->recordCount(), 3u);
  EXPECT_TRUE(file->Append(Call(4)));
  EXPECT_EQ(files.Bytes(path), CallBytes({1, 2, 3, 4}));

  // A failed block adds none of its records to the count, which stays at 4.
  files.failingWrites.insert(path);
  EXPECT_FALSE(file->Append(block));
  EXPECT_EQ(file->recordCount(), 4u);
}

// The file opens normally and only the write fails. The count must stay at 1, because it decides
// where the next record goes.
TEST_F(CallFileTest, FailedWriteDoesNotCount) {
  files.PutBytes(path, CallBytes({1}));
  files.failingWrites.insert(path);
  auto file = OpenCallFile(files, path);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->Append(Call(2)));
  EXPECT_EQ(file->recordCount(), 1u);
  EXPECT_EQ(files.Bytes(path), CallBytes({1}));
}

// A file that exists but cannot be opened for writing must not be taken for a missing one, or
// creating it afresh would wipe its records.
TEST_F(CallFileTest, UnopenableFileIsLeftAlone) {
  files.PutBytes(path, CallBytes({1}));
  files.unopenable.insert(path);
  EXPECT_FALSE(OpenCallFile(files, path));
  files.unopenable.clear();
  files.readOnly.insert(path);
  EXPECT_FALSE(OpenCallFile(files, path));
  EXPECT_EQ(files.Bytes(path), CallBytes({1}));
}

TEST_F(CallFileTest, StampIsReadAndSetOnTheOpenFile) {
  files.PutBytes(path, {}, 0x1B8F7477);
  auto file = OpenCallFile(files, path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Stamp(), 0x1B8F7477u);
  EXPECT_TRUE(file->SetStamp(0x1B900000));
  EXPECT_EQ(files.StampOf(path), 0x1B900000u);
}

// Record indexes start at 0, so index 2 points at the 10 leftover bytes and yields no record.
TEST(ReadCallRecord, ReadsWholeRecordsOnly) {
  FakeFileSystem files;
  std::vector<std::uint8_t> bytes = CallBytes({1, 2});
  bytes.resize(bytes.size() + 10, 0xEE);
  files.PutBytes("/h", bytes);
  auto file = files.Open("/h", OpenMode::kRead).file;
  ASSERT_TRUE(file);
  EXPECT_EQ(WholeRecordCount(*file, kCallRecordSize), 2u);
  EXPECT_EQ(ReadCallRecord(*file, 1), Call(2));
  EXPECT_FALSE(ReadCallRecord(*file, 2)) << "the torn tail is no record";
}

// Midnight of a day in March 1993 is the key that merging compares. The outbound calls and
// connects are fixed at 1 and 2, so a merge of two portions shows as 2 and 4.
DayRecord Day(int day, std::int16_t inbound, std::int32_t bytesIn = 0) {
  DayRecord r;
  r.day = PackDateTime(1993, 3, day, 0, 0, 0);
  r.inboundCalls = inbound;
  r.outboundCalls = 1;
  r.connects = 2;
  r.bytesReceived = bytesIn;
  return r;
}

class DayFileTest : public ::testing::Test {
 protected:
  // Reads the file back through the record functions. An unknown size gives an empty list, while a
  // counted record that cannot be read throws from value() and fails the test.
  std::vector<DayRecord> Records() {
    auto file = files.Open(path, OpenMode::kRead).file;
    std::vector<DayRecord> records;
    const auto count = WholeRecordCount(*file, kDayRecordSize);
    for (std::uint64_t i = 0; i < count.value_or(0); ++i)
      records.push_back(ReadDayRecord(*file, i).value());
    return records;
  }

  FakeFileSystem files;
  const std::string path = "/bink/TRANSFER.HIS";
};

TEST_F(DayFileTest, CreatesAMissingFileWithExactlyThatRecord) {
  EXPECT_TRUE(AddDayTotals(files, path, Day(5, 3)));
  const auto encoded = EncodeDayRecord(Day(5, 3));
  EXPECT_EQ(files.Bytes(path),
            std::vector<std::uint8_t>(encoded.begin(), encoded.end()));
}

// Every counter is added, not replaced: 3 + 4 inbound calls and 1000 + 500 bytes end up in a
// single record.
TEST_F(DayFileTest, MergesPortionsOfTheSameDay) {
  EXPECT_TRUE(AddDayTotals(files, path, Day(5, 3, 1000)));
  EXPECT_TRUE(AddDayTotals(files, path, Day(5, 4, 500)));
  DayRecord expected = Day(5, 7, 1500);
  expected.outboundCalls = 2;
  expected.connects = 4;
  EXPECT_EQ(Records(), std::vector<DayRecord>{expected});
}

// Only the last record is a candidate for merging. Day 5 comes back after day 6, so it gets a
// second record and the first stays unchanged.
TEST_F(DayFileTest, AnotherDayInBetweenStartsANewRecord) {
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 1)));
  ASSERT_TRUE(AddDayTotals(files, path, Day(6, 2)));
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 3)));
  EXPECT_EQ(Records(), (std::vector<DayRecord>{Day(5, 1), Day(6, 2), Day(5, 3)}));
}

TEST_F(DayFileTest, MergesOnlyWhenAllThirtyTwoBitsMatch) {
  DayRecord stray = Day(5, 1);
  stray.day |= 1;  // same date, but a time half that is not midnight
  ASSERT_TRUE(AddDayTotals(files, path, stray));
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 2)));
  EXPECT_EQ(Records(), (std::vector<DayRecord>{stray, Day(5, 2)}));
}

// 32767 + 1 becomes -32768, and the byte counter wraps in the same way at 32 bits. Adding 32-bit
// signed values directly would be undefined behaviour on overflow, so the wrap has to be made
// explicitly.
TEST_F(DayFileTest, MergedCountersWrapSilently) {
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 32767, 0x7FFFFFFF)));
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 1, 1)));
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].inboundCalls, -32768);
  EXPECT_EQ(records[0].bytesReceived, static_cast<std::int32_t>(0x80000000u));
}

// The cut record belongs to day 6 and claims 9 calls. Adding 2 calls for day 6 must replace it
// instead of reaching 11, and the next 3 then merge with the whole record to make 5.
TEST_F(DayFileTest, TornTailIsNeitherMergedNorShiftsTheAppend) {
  const auto first = EncodeDayRecord(Day(5, 1));
  std::vector<std::uint8_t> bytes(first.begin(), first.end());
  // Half of a record of the same day: not a last record to merge into.
  const auto torn = EncodeDayRecord(Day(6, 9));
  bytes.insert(bytes.end(), torn.begin(), torn.begin() + 10);
  files.PutBytes(path, bytes);

  EXPECT_TRUE(AddDayTotals(files, path, Day(6, 2)));
  EXPECT_EQ(files.Bytes(path).size(), 2 * kDayRecordSize);
  EXPECT_EQ(Records(), (std::vector<DayRecord>{Day(5, 1), Day(6, 2)}));

  EXPECT_TRUE(AddDayTotals(files, path, Day(6, 3)));
  DayRecord merged = Day(6, 5);
  merged.outboundCalls = 2;
  merged.connects = 4;
  EXPECT_EQ(Records(), (std::vector<DayRecord>{Day(5, 1), merged}));
}

TEST_F(DayFileTest, FailuresLeaveTheFileUntouched) {
  ASSERT_TRUE(AddDayTotals(files, path, Day(5, 1)));
  const auto before = files.Bytes(path);
  files.failingWrites.insert(path);
  EXPECT_FALSE(AddDayTotals(files, path, Day(5, 1)));
  // Cleared so that the next failure comes from the read-only mark alone.
  files.failingWrites.clear();
  files.readOnly.insert(path);
  EXPECT_FALSE(AddDayTotals(files, path, Day(6, 1)));
  EXPECT_EQ(files.Bytes(path), before);
  // This file does not exist yet; a refused open must not leave an empty one behind.
  files.unopenable.insert("/bink/TRANS3.HIS");
  EXPECT_FALSE(AddDayTotals(files, "/bink/TRANS3.HIS", Day(6, 1)));
  EXPECT_FALSE(files.Has("/bink/TRANS3.HIS"));
}

}  // namespace
}  // namespace vamo
