#include "history/resume_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "history/byte_fields.h"
#include "scan/status_log_line.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

ResumePoint SomePoint() {
  ResumePoint point;
  point.log = {1234567, 0x1122334455667788ull, 0x8877665544332211ull};
  point.history = {FileTime{755953240, 123456789}, 29 * 3, 29 * 7, 24 * 2};
  ScanState& state = point.state;
  state.skipThrough = PackDateTime(1993, 12, 1, 0, 0, 0);
  state.sawStamp = true;
  state.current = {1993, 12, 15, 11, 0, 41, PackDateTime(1993, 12, 15, 11, 0, 41)};
  state.followingStamp = PackDateTime(1993, 12, 15, 11, 0, 42);
  state.context = {CallDirection::kInbound, 11.0 + 1.0 / 3, "2:240/5@fidonet", -7,
                   2147483647, 65535, 255, 3, "2:240/6"};
  state.day.totals.inboundCalls = -2;
  state.day.totals.connects = 9;
  state.day.totals.bytesSent = -2147483647 - 1;
  state.day.active = true;
  state.day.written = WrittenDay{DayRecord{PackDateTime(1993, 12, 15, 0, 0, 0), 1, 2, 3, 4,
                                           5, 6, 7, 8},
                                 true};
  state.sessions = {{908, CallDirection::kInbound, 1483228799, 65535, "Bravo Point Net",
                     "Bert Bravo", "Koeln, Germany"},
                    {24471, CallDirection::kOutbound, 0, 0, "", "", ""}};
  return point;
}

TEST(ResumePointFormat, RoundTripsEveryField) {
  ResumePoint point = SomePoint();
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
  point.log.offset = 1;
  point.earlier = {EarlierLog::kKept, {4711, 0x0102030405060708ull, 0x0807060504030201ull}};
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
  point.earlier = {EarlierLog::kNone, {}};
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(ResumePoint{})), ResumePoint{});
}

// A file cut off or damaged anywhere is no resume point: the scan then goes
// by the resume mark.
TEST(ResumePointFormat, EveryCutAndEveryChangedByteIsRefused) {
  const auto bytes = EncodeResumePoint(SomePoint());
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_EQ(DecodeResumePoint(std::span(bytes).first(length)), std::nullopt) << length;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    auto damaged = bytes;
    damaged[at] ^= 0x10;
    EXPECT_EQ(DecodeResumePoint(damaged), std::nullopt) << at;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_EQ(DecodeResumePoint(longer), std::nullopt);
}

// A point with a right sum but a field no scan writes - forged, or from a
// damaged disk - is refused too: the scan would compute with it.
TEST(ResumePointFormat, AStartTimeNoLogLineGivesIsRefused) {
  for (const double start : {-1e300, -0.001, 66646.0, 1e300, std::nan(""), double{INFINITY}}) {
    ResumePoint point = SomePoint();
    point.state.context.startTime = start;
    EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), std::nullopt) << start;
  }
  // Whatever a log line's stamp gives, damaged ones too, is kept.
  for (const char* line : {"  01 Jan 00:00:00 BINK x", "  01 Jan 23:59:59 BINK x",
                           "  01 Jan 99:99:99 BINK x", "  01 Jan -4:07:16 BINK x",
                           "  01 Jan -1:-1:-1 BINK x", "  01 Jan -9:-9:-9 BINK x"}) {
    LogStamp stamp;
    ReadLogStamp(line, 12, 1993, 12, 15, stamp);
    ResumePoint point = SomePoint();
    point.state.context.startTime = TimeOfDay(stamp);
    EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point) << line;
  }
}

// Sessions a scan could not have kept open are refused like a damaged file.
TEST(ResumePointFormat, OpenSessionsNoScanKeepsAreRefused) {
  ResumePoint point = SomePoint();
  point.state.sessions.resize(kMaxOpenSessions);
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
  point.state.sessions.emplace_back();
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), std::nullopt);
  point = SomePoint();
  point.state.sessions[1].direction = static_cast<CallDirection>(2);
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), std::nullopt);
}

// An earlier log of no kind a scan writes, or one kept without a byte.
TEST(ResumePointFormat, AnEarlierLogNoScanNamesIsRefused) {
  ResumePoint point = SomePoint();
  for (const EarlierLogCheck earlier :
       {EarlierLogCheck{static_cast<EarlierLog>(3), {}}, EarlierLogCheck{EarlierLog::kKept, {}},
        EarlierLogCheck{EarlierLog::kNone, {9, 0, 0}}}) {
    point.earlier = earlier;
    EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), std::nullopt);
  }
}

TEST(ResumePointFormat, ADayWrittenIntoAnEmptyDayFileIsRefused) {
  ResumePoint point = SomePoint();
  point.history.dayLength = kDayRecordSize - 1;
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), std::nullopt);
  point.history.dayLength = kDayRecordSize;
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
  point.history.dayLength = 0;
  point.state.day.written.reset();
  EXPECT_EQ(DecodeResumePoint(EncodeResumePoint(point)), point);
}

class UsableResumePointTest : public ::testing::Test {
 protected:
  UsableResumePointTest() {
    for (int i = 0; i < 100; ++i) log_ += "line " + std::to_string(i) + " of the log\n";
    fake_.files.Put("/bink/LOG", log_);
    point_.log = *CheckLog(*Log(), 700);
    point_.history = {FileTime{PackDateTime(1993, 12, 15, 11, 0, 40), 0}, 0, 29, 24,
                      PackDateTime(1993, 12, 15, 11, 0, 40)};
    fake_.files.PutBytes("/bink/SCANPOS.VAM", EncodeResumePoint(point_));
  }

  std::unique_ptr<RandomAccessFile> Log() {
    return fake_.files.Open("/bink/LOG", OpenMode::kRead).file;
  }

  std::optional<ResumePoint> Usable(const HistoryShape& history) {
    return UsableResumePoint(fake_.files, "/bink/SCANPOS.VAM", *Log(), history);
  }

  testing::FakeOs fake_;
  std::string log_;
  ResumePoint point_;
};

TEST_F(UsableResumePointTest, FitsTheLogThatGrewAndTheSameHistory) {
  fake_.files.Put("/bink/LOG", log_ + "one more line\n");
  EXPECT_EQ(Usable(point_.history), point_);
  fake_.files.Put("/bink/LOG", log_.substr(0, 700));
  EXPECT_EQ(Usable(point_.history), point_) << "the log ends at the point";
}

TEST_F(UsableResumePointTest, AnotherLogOrAnotherHistoryIsNotContinued) {
  struct Case {
    const char* name;
    std::string log;
    HistoryShape history;
  };
  HistoryShape restored = point_.history;
  restored.outboundTime.seconds -= 3600;
  HistoryShape shorterDays = point_.history;
  shorterDays.dayLength = 0;
  HistoryShape moreCalls = point_.history;
  moreCalls.inboundLength = 29;
  std::string sameLengthOtherBytes = log_;
  sameLengthOtherBytes[650] = 'X';
  std::string trimmedAtTheStart = log_.substr(20) + std::string(20, 'y');
  const Case cases[] = {
      {"log cut short", log_.substr(0, 699), point_.history},
      {"log rotated, same length", sameLengthOtherBytes, point_.history},
      {"log trimmed at its start", trimmedAtTheStart, point_.history},
      {"history from a backup", log_, restored},
      {"day file changed", log_, shorterDays},
      {"call file changed", log_, moreCalls},
  };
  for (const Case& c : cases) {
    fake_.files.Put("/bink/LOG", c.log);
    EXPECT_EQ(Usable(c.history), std::nullopt) << c.name;
  }
  fake_.files.Put("/bink/LOG", log_);
  fake_.files.files.erase("/bink/SCANPOS.VAM");
  EXPECT_EQ(Usable(point_.history), std::nullopt) << "no resume point";
}

// The fields of an encoded point between its tag and its sum, without the
// earlier log, which older layouts do not have: its 25 bytes of nothing
// kept are the last.
std::vector<std::uint8_t> EarlierlessFields(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields(bytes.begin() + 8, bytes.end() - 8);
  EXPECT_EQ(std::vector<std::uint8_t>(fields.end() - 25, fields.end()),
            std::vector<std::uint8_t>(25, 0));
  fields.resize(fields.size() - 25);
  return fields;
}

// The same without the open sessions, which older layouts still do not
// have: their count 0 is the last four bytes.
std::vector<std::uint8_t> SessionlessFields(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields = EarlierlessFields(bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(fields.end() - 4, fields.end()),
            std::vector<std::uint8_t>(4, 0));
  fields.resize(fields.size() - 4);
  return fields;
}

// The same without the dialed address text, which older layouts still do
// not have: its four bytes of length 0 stand before the day portion's 51.
std::vector<std::uint8_t> UndialedFields(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> fields = SessionlessFields(bytes);
  const auto dialed = fields.end() - 51 - 4;
  EXPECT_EQ(std::vector<std::uint8_t>(dialed, dialed + 4), std::vector<std::uint8_t>(4, 0));
  fields.erase(dialed, dialed + 4);
  return fields;
}

// Resume points of the layouts before the earlier log, before the open
// sessions, and before the dialed address, go on being used.
TEST_F(UsableResumePointTest, TheLayoutsWithoutOpenSessionsOrDialedNodeFit) {
  const std::pair<std::string_view, std::vector<std::uint8_t> (*)(const std::vector<std::uint8_t>&)>
      layouts[] = {{"VAMORSP5", EarlierlessFields},
                   {"VAMORSP4", SessionlessFields},
                   {"VAMORSP3", UndialedFields}};
  for (const auto& [tag, fields] : layouts) {
    SCOPED_TRACE(tag);
    FieldWriter older;
    older.Tag(tag);
    older.Bytes(fields(EncodeResumePoint(point_)));
    fake_.files.PutBytes("/bink/SCANPOS.VAM", older.Sealed());
    const auto usable = Usable(point_.history);
    ASSERT_TRUE(usable);
    EXPECT_FALSE(usable->olderLayout);
    EXPECT_EQ(usable->state, point_.state);
  }
}

// A resume point of the older layout kept the resume mark in local time: it
// goes on being used while the mark reads the same.
TEST_F(UsableResumePointTest, TheOlderLayoutFitsByItsResumeMark) {
  const auto fields = UndialedFields(EncodeResumePoint(point_));
  FieldWriter older;
  older.Tag("VAMORSP2");
  older.Bytes(std::span(fields).subspan(0, 24));  // log offset and sums
  older.U32(point_.history.resumeMark);
  older.Bytes(std::span(fields).subspan(36));
  fake_.files.PutBytes("/bink/SCANPOS.VAM", older.Sealed());
  HistoryShape now = point_.history;
  now.outboundTime = FileTime{1, 2};  // not kept in the older layout
  const auto usable = Usable(now);
  ASSERT_TRUE(usable);
  EXPECT_TRUE(usable->olderLayout);
  EXPECT_EQ(usable->state, point_.state);
  now.resumeMark += 1;
  EXPECT_EQ(Usable(now), std::nullopt);
}

TEST(ShapeOfHistory, LengthsAndTheOutboundStamp) {
  testing::FakeOs fake;
  fake.files.PutBytes("/b/OUT", std::vector<std::uint8_t>(58), 777);
  fake.files.PutBytes("/b/DAYS", std::vector<std::uint8_t>(30), 5);
  EXPECT_EQ(ShapeOfHistory(fake.files, "/b/IN", "/b/OUT", "/b/DAYS"),
            (HistoryShape{FileTime{777, 0}, 0, 58, 30}));
  EXPECT_EQ(ShapeOfHistory(fake.files, "/b/IN", "/b/OUT", "/b/DAYS")->resumeMark, 777u);
  fake.files.files.erase("/b/OUT");
  EXPECT_EQ(ShapeOfHistory(fake.files, "/b/IN", "/b/OUT", "/b/DAYS"),
            (HistoryShape{FileTime{}, 0, 0, 30}));
  fake.files.Put("/b/IN", "");
  fake.files.unopenable.insert("/b/IN");
  EXPECT_EQ(ShapeOfHistory(fake.files, "/b/IN", "/b/OUT", "/b/DAYS"), std::nullopt);
}

}  // namespace
}  // namespace vamo
