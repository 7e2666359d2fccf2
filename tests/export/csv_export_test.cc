/*
 * Checks the export of call and day histories as CSV text. The row tests encode a record to its
 * stored bytes and format those, so they cover the step from file layout to text. The file tests
 * put a whole history on a fake file system, export it into a StringSink and look at the rows
 * together with the counts and failure flags of the result.
 */
#include "export/csv_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

std::string CallRow(const CallRecord& record) {
  const auto bytes = EncodeCallRecord(record);
  char text[kMaxCsvRowSize];
  // The writer returns the length of the row, and the string is cut to it, so no terminating zero
  // is needed.
  return std::string(text, WriteCallRow(bytes, text));
}

std::string DayRow(const DayRecord& record) {
  const auto bytes = EncodeDayRecord(record);
  char text[kMaxCsvRowSize];
  return std::string(text, WriteDayRow(bytes, text));
}

TEST(CsvExportTest, CallRowsGiveIsoTimeAddressTextAndCostInUnits) {
  struct Case {
    CallRecord record;
    const char* row;
  };
  // Ordinary values show the conversions: 47 seconds come out as 46, and a cost of 69 as 0.69.
  CallRecord plain;
  plain.endTime = PackDateTime(1993, 12, 15, 14, 35, 47);  // seconds kept in 2-second steps
  plain.zone = 2, plain.net = 240, plain.node = 5, plain.point = 0;
  plain.seconds = 95, plain.bytesReceived = 12040, plain.bytesSent = 5120;
  plain.cost = 69, plain.highCps = 1605, plain.filesReceived = 1, plain.filesSent = 2;
  plain.task = 0;
  CallRecord widest = plain;
  widest.endTime = PackDateTime(2107, 12, 31, 23, 59, 59);
  widest.zone = -1, widest.net = -1, widest.node = -1, widest.point = -1;  // read unsigned
  // The smallest 32-bit value is written as a difference because 2147483648 without its sign does
  // not fit an int.
  widest.seconds = 65535, widest.bytesReceived = -2147483647 - 1, widest.bytesSent = 2147483647;
  widest.cost = 65535, widest.highCps = 65535;
  widest.filesReceived = 255, widest.filesSent = 255, widest.task = 255;
  CallRecord empty;  // a zero record: 1.1.1980, day and month 0
  const Case cases[] = {
      {plain, "1993-12-15T14:35:46,2:240/5.0,95,12040,5120,0.69,1605,1,2,0\r\n"},
      {widest,
       "2107-12-31T23:59:58,65535:65535/65535.65535,65535,-2147483648,2147483647,"
       "655.35,65535,255,255,255\r\n"},
      {empty, "1980-00-00T00:00:00,0:0/0.0,0,0,0,0.00,0,0,0,0\r\n"},
  };
  for (const Case& c : cases) {
    const std::string row = CallRow(c.record);
    EXPECT_EQ(row, c.row);
    EXPECT_LE(row.size(), kMaxCsvRowSize);
  }
}

// Numbers are written four digits at a time: a group that starts with
// zeros keeps them, a leading group does not.
TEST(CsvExportTest, ByteCountsWithZerosInsideAGroup) {
  // Counted from the right, 1000512 falls into 100 and 0512, and 100000001 into 1, 0000 and 0001.
  // Losing the zeros of an inner group would give 100512 and 100.
  struct Case { std::int32_t received, sent; const char* counts; } const cases[] = {
      {20000, 1000512, ",20000,1000512,"},
      {10000, 100000000, ",10000,100000000,"},
      {9999, 100000001, ",9999,100000001,"},
      {1000000000, 1000000, ",1000000000,1000000,"},
      {-20000, -1000512, ",-20000,-1000512,"},
  };
  for (const Case& c : cases) {
    CallRecord record;
    record.bytesReceived = c.received;
    record.bytesSent = c.sent;
    const std::string row = CallRow(record);
    // The leading 0 is the seconds field just before the counts; it ties the match to the right
    // columns.
    EXPECT_NE(row.find(std::string(",0") + c.counts), std::string::npos) << row;
  }
}

TEST(CsvExportTest, DayRowsGiveTheIsoDateAndEveryCounter) {
  DayRecord day;
  day.day = PackDateTime(2026, 3, 5, 0, 0, 0);
  day.inboundCalls = 3, day.outboundCalls = 5, day.humanCallers = 1;
  day.filesReceived = 12, day.filesSent = 4, day.connects = 10;
  day.bytesReceived = 123456, day.bytesSent = -1;  // a wrapped sum stays as stored
  EXPECT_EQ(DayRow(day), "2026-03-05,3,5,1,12,4,10,123456,-1\r\n");
  DayRecord wrapped = day;
  // Day counters keep their sign, unlike the address parts of a call, where -1 is shown as 65535.
  wrapped.inboundCalls = -1;
  EXPECT_EQ(DayRow(wrapped), "2026-03-05,-1,5,1,12,4,10,123456,-1\r\n");
}

// Collects the exported text in memory and can be told to fail after a number of writes.
class StringSink : public TextSink {
 public:
  std::string text;
  int writesLeft = -1;  // the write after this many fails; -1 never
  bool Write(std::string_view t) override {
    // The count stays at 0 once it gets there, so later writes fail too, and a failed write adds
    // no text.
    if (writesLeft == 0) return false;
    if (writesLeft > 0) --writesLeft;
    text += t;
    return true;
  }
};

class CsvExportFileTest : public ::testing::Test {
 protected:
  // A call file of count calls, one a minute from 1 June 2026 00:00.
  void PutCalls(int count, std::size_t extraBytes = 0) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
      CallRecord r;
      // Minutes carry into hours and days: call 19999 is 13 days and 1279 minutes after the start,
      // so 14 June 21:19. The day is not carried into July, which limits count to 43200.
      r.endTime = PackDateTime(2026, 6, 1 + i / 1440, i / 60 % 24, i % 60, 0);
      // The node is the index of the call, so a row out of order shows; it has 16 bits with sign,
      // so indexes above 32767 would not fit.
      r.zone = 2, r.net = 240, r.node = static_cast<std::int16_t>(i);
      const auto record = EncodeCallRecord(r);
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    bytes.insert(bytes.end(), extraBytes, 0x55);
    fake_.files.PutBytes("/bink/SAVEOUT.HIS", bytes);
  }

  ExportResult Export(HistoryKind kind = HistoryKind::kCalls) {
    auto opened = fake_.files.Open("/bink/SAVEOUT.HIS", OpenMode::kRead);
    EXPECT_TRUE(opened.file);
    return ExportHistory(*opened.file, kind, sink_);
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < sink_.text.size();) {
      const std::size_t end = sink_.text.find("\r\n", at);
      // Text after the last line end is not counted as a row.
      if (end == std::string::npos) break;
      rows.push_back(sink_.text.substr(at, end - at));
      at = end + 2;
    }
    return rows;
  }

  testing::FakeOs fake_;
  StringSink sink_;
};

TEST_F(CsvExportFileTest, HeaderThenEveryRecordInFileOrder) {
  PutCalls(20000);  // more than one read and more than one output block
  const ExportResult result = Export();
  EXPECT_EQ(result.records, 20000u);
  EXPECT_EQ(result.tornBytes, 0u);
  EXPECT_FALSE(result.readFailed || result.writeFailed);
  const auto rows = Rows();
  // One row for each record and one for the header.
  ASSERT_EQ(rows.size(), 20001u);
  EXPECT_EQ(rows[0],
            "endTime,address,seconds,bytesReceived,bytesSent,cost,highCps,filesReceived,"
            "filesSent,task");
  EXPECT_EQ(rows[1].substr(0, 30), "2026-06-01T00:00:00,2:240/0.0,");
  EXPECT_EQ(rows[20000].substr(0, 34), "2026-06-14T21:19:00,2:240/19999.0,");
  EXPECT_EQ(sink_.text.back(), '\n');
}

TEST_F(CsvExportFileTest, TornTailIsLeftOutAndCounted) {
  // The 17 bytes after the third record are less than a whole one: they are counted but give no
  // row.
  PutCalls(3, 17);
  const ExportResult result = Export();
  EXPECT_EQ(result.records, 3u);
  EXPECT_EQ(result.tornBytes, 17u);
  EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(CsvExportFileTest, EmptyFileGivesTheHeaderAlone) {
  PutCalls(0);
  // With no records to decode, the kind shows only in the header.
  EXPECT_EQ(Export(HistoryKind::kDays).records, 0u);
  EXPECT_EQ(sink_.text, CsvHeader(HistoryKind::kDays));
}

TEST_F(CsvExportFileTest, FailuresStopTheExportAndSaySo) {
  PutCalls(20000);
  sink_.writesLeft = 1;  // the header goes, the first block of rows does not
  EXPECT_TRUE(Export().writeFailed);

  fake_.files.unknownSize.insert("/bink/SAVEOUT.HIS");
  // The first sink has used up its writes and still holds the header, so the second export needs a
  // new one.
  sink_ = StringSink{};
  const ExportResult unknown = Export();
  EXPECT_TRUE(unknown.readFailed);
  // When the size of the file can't be told, not even the header is written.
  EXPECT_EQ(sink_.text, "");
}

TEST(CsvExportTest, KindComesFromTheFileName) {
  struct Case {
    const char* path;
    std::optional<HistoryKind> kind;
  };
  // Upper and lower case count alike, both kinds of slash end a directory, and the name may differ
  // after its first letters, as in saveo2 and trans3.
  const Case cases[] = {
      {"SAVEIN.HIS", HistoryKind::kCalls},
      {"/fido/bink/saveo2.his", HistoryKind::kCalls},
      {"C:\\BINK\\TRANSFER.HIS", HistoryKind::kDays},
      {"trans3.his", HistoryKind::kDays},
      {"backup/calls.bin", std::nullopt},
      {"SAVEIN/x.his", std::nullopt},  // only the name counts, not a directory
  };
  for (const Case& c : cases) EXPECT_EQ(HistoryKindOfName(c.path), c.kind) << c.path;
}

}  // namespace
}  // namespace vamo
