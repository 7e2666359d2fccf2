/*
 * Checks the conversion of a day file whose 24-byte records begin with a day number into one whose
 * records begin with a packed date, and the day arithmetic beneath it. OldRecord, NewRecord and
 * Join build the files, which go into a fake file system; RunXferConv works on that, and the exit
 * code, the console text and the files left behind are compared. Old and expected records are
 * built from the same tag, so a counter that was changed or moved shows. Tests that loop over runs
 * make a fresh FakeOs for each, because console text and files would otherwise pile up.
 */
#include "converter/xfer_conversion.h"

#include <gtest/gtest.h>

#include <functional>

#include "history/day_record.h"
#include "base/little_endian.h"
#include "base/packed_date_time.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

// The title comes first in each console text compared whole below, also ahead of a refusal or a
// runtime error.
const std::string kTitle = "XferConv - converts TRANSFER.HIS to new format\n";
const std::string kSyntax =
    "SYNTAX:\n"
    "XferConv <oldhisname> <newhisname>\n"
    "\n"
    "You have to RENAME the <newhisname> by yourself!\n";

// The numbers sit on both sides of each turn. 59 is 29 February because 1600 is a leap year, while
// 36583 and 36584 go straight from 28 February to 1 March in 1700, which is none. 146097 days are
// exactly 400 years, so that number gives 1.1.2000. A negative number gives the date of zeros,
// which stands for no date.
TEST(DateOfDayNumber, CountsFromFirstJanuary1600) {
  struct Case {
    std::int32_t n;
    CalendarDate date;
  } cases[] = {
      {-1, {0, 0, 0}},         {0, {1, 1, 1600}},      {30, {31, 1, 1600}},
      {31, {1, 2, 1600}},      {59, {29, 2, 1600}},    {60, {1, 3, 1600}},
      {365, {31, 12, 1600}},   {366, {1, 1, 1601}},    {36583, {28, 2, 1700}},
      {36584, {1, 3, 1700}},   {138792, {1, 1, 1980}}, {146096, {31, 12, 1999}},
      {146097, {1, 1, 2000}},  {146156, {29, 2, 2000}}, {144710, {15, 3, 1996}},
      {185177, {31, 12, 2106}}, {185542, {31, 12, 2107}}, {185543, {1, 1, 2108}},
  };
  for (const auto& c : cases) EXPECT_EQ(DateOfDayNumber(c.n), c.date) << c.n;
}

// Each expected date is made from the day before by plain calendar rules, without the day number,
// so an error in the arithmetic cannot hide in the expectation.
TEST(DateOfDayNumber, EveryDayFollowsItsPredecessor) {
  // Walks 1600..2200 and checks each date is the calendar successor.
  CalendarDate previous = DateOfDayNumber(0);
  // 220000 days are a little over 602 years, so the walk passes 2000, a leap year, and 1700, 1800,
  // 1900, 2100 and 2200, which are none.
  for (std::int32_t n = 1; n < 220000; ++n) {
    const CalendarDate date = DateOfDayNumber(n);
    const bool leap = (previous.year % 4 == 0 && previous.year % 100 != 0) ||
                      previous.year % 400 == 0;
    const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30,
                             31, 31, 30, 31, 30, 31};
    CalendarDate next = previous;
    // Carries day into month and month into year: from 28.2.1700 the day becomes 29, more than the
    // 28 of that month, so the date turns to 1.3.1700.
    if (++next.day > lengths[previous.month - 1]) {
      next.day = 1;
      if (++next.month > 12) next.month = 1, ++next.year;
    }
    ASSERT_EQ(date, next) << n;
    previous = date;
  }
}

// The largest 32-bit day number must not overflow on the way: it lies more than five million years
// on and still has to give a real month.
TEST(DateOfDayNumber, ExtremeDayNumbersStayDefined) {
  const CalendarDate date = DateOfDayNumber(2147483647);
  EXPECT_GT(date.year, 5000000);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
}

// An old record: day number and twenty bytes of counters derived from tag.
std::array<std::uint8_t, 24> OldRecord(std::int32_t dayNumber, int tag) {
  // With tag 1 the counters run from 35 upwards, with tag 2 from 66. The cast lets larger sums
  // wrap at 256, and the tags used here still give different bytes at the same place.
  std::array<std::uint8_t, 24> bytes;
  StoreI32(bytes, 0, dayNumber);
  for (int i = 4; i < 24; ++i) bytes[i] = static_cast<std::uint8_t>(tag * 31 + i);
  return bytes;
}

// The expected form of OldRecord with the same tag: the first four bytes are replaced by the
// packed date and the twenty counter bytes stay as they are.
std::array<std::uint8_t, 24> NewRecord(PackedDateTime day, int tag) {
  auto bytes = OldRecord(0, tag);
  StoreU32(bytes, 0, day);
  return bytes;
}

// Appends the records in the order of the arguments, with nothing between them, which is the
// layout of a day file.
template <typename... Records>
std::vector<std::uint8_t> Join(const Records&... records) {
  std::vector<std::uint8_t> bytes;
  (bytes.insert(bytes.end(), records.begin(), records.end()), ...);
  return bytes;
}

class XferConvTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> arguments = {"OLD.HIS", "NEW.HIS"}) {
    return RunXferConv(arguments, fake.os);
  }

  testing::FakeOs fake;
};

// Too few names count as an error, hence exit code 1, where the same text asked for with -h gives
// 0.
TEST_F(XferConvTest, FewerThanTwoArgumentsShowTheSyntax) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {}, {"OLD.HIS"}}) {
    testing::FakeOs os;
    os.files.PutBytes("OLD.HIS", Join(OldRecord(5000, 1)));
    EXPECT_EQ(RunXferConv(arguments, os.os), 1);
    EXPECT_EQ(os.console.text, kTitle + kSyntax);
    EXPECT_EQ(os.files.files.size(), 1u) << "no file touched";
  }
}

// Both file names are given as well, so this also shows that help wins over a conversion that
// could have run.
TEST_F(XferConvTest, HelpShowsTheSyntaxAndEndsWell) {
  for (const char* help : {"-h", "--help"}) {
    testing::FakeOs os;
    os.files.PutBytes("OLD.HIS", Join(OldRecord(5000, 1)));
    EXPECT_EQ(RunXferConv({help, "OLD.HIS", "NEW.HIS"}, os.os), 0) << help;
    EXPECT_EQ(os.console.text, kTitle + kSyntax) << help;
    EXPECT_EQ(os.files.files.size(), 1u) << help << ": no file touched";
  }
}

// Day number -1 marks an unused record: it is shown as 0.0.0 and gets no record in the new file,
// so three old records become two. A third argument changes nothing.
TEST_F(XferConvTest, ConvertsRecordsAndLeavesOutUnusedDays) {
  fake.files.PutBytes("OLD.HIS",
                      Join(OldRecord(144710, 1), OldRecord(-1, 2),
                           OldRecord(144711, 3)));
  EXPECT_EQ(Run({"OLD.HIS", "NEW.HIS", "ignored"}), 0);
  EXPECT_EQ(fake.console.text, kTitle + "15.3.1996\n0.0.0\n16.3.1996\n");
  EXPECT_EQ(fake.files.Bytes("NEW.HIS"),
            Join(NewRecord(PackDateTime(1996, 3, 15, 0, 0, 0), 1),
                 NewRecord(PackDateTime(1996, 3, 16, 0, 0, 0), 3)));
  EXPECT_EQ(fake.files.Bytes("OLD.HIS").size(), 72u) << "old file only read";
}

// The edges of the range are 138792 (1.1.1980) and 185542 (31.12.2107); both are kept, and 185543
// is one day too far. Six of the eleven records have a usable date. That matters, because a file
// in which most records have none is refused as a whole, as the next test shows.
TEST_F(XferConvTest, DaysWithoutAPackedFormAreLeftOutAndNamed) {
  fake.files.PutBytes("OLD.HIS",
                      Join(OldRecord(59, 1), OldRecord(60, 2), OldRecord(366, 3),
                           OldRecord(-2, 4), OldRecord(185543, 5),
                           OldRecord(138792, 6), OldRecord(185542, 7),
                           OldRecord(144710, 8), OldRecord(144711, 9),
                           OldRecord(144712, 10), OldRecord(144713, 11)));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fake.console.text,
            kTitle +
                "29.2.1600 - left out, not within 1980 to 2107\n"
                "1.3.1600 - left out, not within 1980 to 2107\n"
                "1.1.1601 - left out, not within 1980 to 2107\n"
                "day number -2 - left out, no date\n"
                "1.1.2108 - left out, not within 1980 to 2107\n"
                "1.1.1980\n"
                "31.12.2107\n"
                "15.3.1996\n16.3.1996\n17.3.1996\n18.3.1996\n");
  EXPECT_EQ(fake.files.Bytes("NEW.HIS"),
            Join(NewRecord(PackDateTime(1980, 1, 1, 0, 0, 0), 6),
                 NewRecord(PackDateTime(2107, 12, 31, 0, 0, 0), 7),
                 NewRecord(PackDateTime(1996, 3, 15, 0, 0, 0), 8),
                 NewRecord(PackDateTime(1996, 3, 16, 0, 0, 0), 9),
                 NewRecord(PackDateTime(1996, 3, 17, 0, 0, 0), 10),
                 NewRecord(PackDateTime(1996, 3, 18, 0, 0, 0), 11)));
}

// A day file that is not of the old layout (most often one converted
// already) is said in one line; no file is written or changed.
TEST_F(XferConvTest, FileNotOfTheOldLayoutIsLeftAlone) {
  // Valid records of the new layout. Their packed dates are read as day numbers, and it is by the
  // dates this gives that such a file is told from an old one.
  const auto newLayout = Join(NewRecord(PackDateTime(1996, 3, 15, 0, 0, 0), 1),
                              NewRecord(PackDateTime(1996, 3, 16, 0, 0, 0), 2),
                              NewRecord(PackDateTime(2024, 2, 29, 0, 0, 0), 3));
  struct Case {
    std::string name;
    std::vector<std::uint8_t> old;
    std::vector<std::string> arguments;
  } cases[] = {
      {"new layout", newLayout, {"OLD.HIS", "NEW.HIS"}},
      {"new layout in place", newLayout, {"OLD.HIS", "OLD.HIS"}},
      {"unused records only", Join(OldRecord(-1, 1), OldRecord(-1, 2)),
       {"OLD.HIS", "NEW.HIS"}},
      {"most records without a date",
       Join(OldRecord(144710, 1), OldRecord(-5, 2), OldRecord(185543, 3)),
       {"OLD.HIS", "NEW.HIS"}},
  };
  for (const auto& c : cases) {
    testing::FakeOs os;
    // The stamp of 77 must survive too: it would give away a file that was written again with the
    // same bytes.
    os.files.PutBytes("OLD.HIS", c.old, 77);
    EXPECT_EQ(RunXferConv(c.arguments, os.os), 1) << c.name;
    EXPECT_EQ(os.console.text,
              kTitle +
                  "OLD.HIS does not look like a day file of the old layout - "
                  "nothing converted\n")
        << c.name;
    EXPECT_EQ(os.files.Bytes("OLD.HIS"), c.old) << c.name;
    EXPECT_EQ(os.files.StampOf("OLD.HIS"), 77u) << c.name;
    EXPECT_EQ(os.files.files.size(), 1u) << c.name << ": a file was written";
  }
}

// The earlier file has 100 bytes and the result 24, so remains of the longer file behind the new
// record would show.
TEST_F(XferConvTest, ExistingNewFileIsReplaced) {
  fake.files.PutBytes("OLD.HIS", Join(OldRecord(144710, 1)));
  fake.files.PutBytes("NEW.HIS", std::vector<std::uint8_t>(100, 0xEE));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fake.files.Bytes("NEW.HIS"),
            Join(NewRecord(PackDateTime(1996, 3, 15, 0, 0, 0), 1)));
}

// Reading and writing share one name here. The old records have to be read before the name goes to
// the new file, which shrinks from 48 to 24 bytes as the unused record drops out.
TEST_F(XferConvTest, SameFileTwiceIsConvertedNotEmptied) {
  fake.files.PutBytes("OLD.HIS", Join(OldRecord(144710, 1), OldRecord(-1, 2)));
  EXPECT_EQ(Run({"OLD.HIS", "OLD.HIS"}), 0);
  EXPECT_EQ(fake.files.Bytes("OLD.HIS"),
            Join(NewRecord(PackDateTime(1996, 3, 15, 0, 0, 0), 1)));
}

// Converting in place changes the history: while another run holds the
// history's lock it waits, then gives up having changed nothing. Into
// another file it needs no lock.
TEST_F(XferConvTest, InPlaceWaitsForTheHistorysLock) {
  const auto old = Join(OldRecord(144710, 1));
  fake.files.PutBytes("OLD.HIS", old);
  // OLD.HIS is named without a directory, so its history is the one in the current directory, and
  // the lock is looked for there.
  fake.files.lockedElsewhere.insert("./VAMOLOCK.VAM");
  EXPECT_EQ(Run({"OLD.HIS", "OLD.HIS"}), 1);
  EXPECT_EQ(fake.files.Bytes("OLD.HIS"), old);
  EXPECT_NE(fake.console.errors.find("The history in . is being updated by another vamop; given "
                                     "up after 60 seconds, nothing changed\n"),
            std::string::npos);
  // The lock is still held elsewhere at this point, so the success shows that this run did not ask
  // for it.
  EXPECT_EQ(Run({"OLD.HIS", "NEW.HIS"}), 0);
}

// A run that fails leaves the new name as it was (here a file of an earlier
// run) and no part-written file behind.
TEST_F(XferConvTest, UnreadableRecordsEndWithReadError) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> old;
    std::string lines;
    std::string reason;
  } cases[] = {
      {"empty", {}, "", "the file is empty"},
      {"partial only", std::vector<std::uint8_t>(23, 1), "",
       "holds no whole record of 24 bytes"},
      {"partial last record",
       [] {
         // Two whole records and 10 more bytes, 58 in all. Both whole records are converted and
         // shown before the rest is found too short, so their dates stand ahead of the error.
         auto bytes = Join(OldRecord(144710, 1), OldRecord(144711, 2));
         bytes.resize(bytes.size() + 10, 0x77);
         return bytes;
       }(),
       "15.3.1996\n16.3.1996\n", "ends in 10 bytes of a record of 24"},
  };
  const std::vector<std::uint8_t> earlier(48, 0xEE);
  for (const auto& c : cases) {
    testing::FakeOs os;
    os.files.PutBytes("OLD.HIS", c.old);
    os.files.PutBytes("NEW.HIS", earlier);
    EXPECT_EQ(RunXferConv({"OLD.HIS", "NEW.HIS"}, os.os), 100)
        << c.name;
    EXPECT_EQ(os.console.text,
              kTitle + c.lines + "Runtime error 100\nxferconv: OLD.HIS: " + c.reason + "\n")
        << c.name;
    EXPECT_EQ(os.files.Bytes("NEW.HIS"), earlier) << c.name;
    EXPECT_EQ(os.files.Bytes("OLD.HIS"), c.old) << c.name;
    // Records are written under this name first, and it takes the new name at the end of a good
    // run. A failed run has to remove it.
    EXPECT_FALSE(os.files.Has("NEW.HIS.TMP")) << c.name;
  }
}

// The lines expected before the error tell how far a run came: none when a file cannot be opened
// or created, both dates when writing or renaming fails.
TEST_F(XferConvTest, FileFaultsEndWithTheirErrorNumber) {
  struct Case {
    std::string name;
    std::function<void(testing::FakeFileSystem&)> setUp;
    int code;
    std::string lines;
    std::string why;  // the file and the reason
  } cases[] = {
      {"old missing", [](auto& f) { f.files.erase("OLD.HIS"); }, 2, "",
       "OLD.HIS: No such file or directory"},
      {"old not accessible", [](auto& f) { f.unopenable.insert("OLD.HIS"); }, 5, "",
       "OLD.HIS: Permission denied"},
      {"new file not creatable", [](auto& f) { f.unopenable.insert("NEW.HIS.TMP"); },
       5, "", "NEW.HIS: Permission denied"},
      {"new name not replaceable", [](auto& f) { f.readOnly.insert("NEW.HIS"); },
       5, "15.3.1996\n0.0.0\n", "NEW.HIS: cannot take the name of NEW.HIS.TMP"},
      {"write fails", [](auto& f) { f.failingWrites.insert("NEW.HIS.TMP"); },
       101, "15.3.1996\n0.0.0\n", "NEW.HIS: write error (disk full?)"},
      {"disk full", [](auto& f) { f.failAtChange = 2; }, 101, "15.3.1996\n0.0.0\n",
       "NEW.HIS: write error (disk full?)"},
  };
  for (const auto& c : cases) {
    testing::FakeOs os;
    const auto old = Join(OldRecord(144710, 1), OldRecord(-1, 2));
    os.files.PutBytes("OLD.HIS", old);
    c.setUp(os.files);
    EXPECT_EQ(RunXferConv({"OLD.HIS", "NEW.HIS"}, os.os), c.code)
        << c.name;
    EXPECT_EQ(os.console.text, kTitle + c.lines + "Runtime error " + std::to_string(c.code) +
                                   "\nxferconv: " + c.why + "\n")
        << c.name;
    EXPECT_FALSE(os.files.Has("NEW.HIS")) << c.name;
    os.files.failAtChange.reset();
    // The first case erases the old file itself, so there is nothing to compare.
    if (os.files.Has("OLD.HIS")) {
      EXPECT_EQ(os.files.Bytes("OLD.HIS"), old) << c.name;
    }
  }
}

}  // namespace
}  // namespace vamo
