/*
 * Checks how a history is tested against its resume mark, the time of SAVEOUT.HIS, before a scan
 * goes on from it. A sound state is built first: call files, day file, log, and a resume point
 * that records the shape of the files and a check of the log. Each case then disturbs one part,
 * and CheckResumeMark must name the misfit or accept the change. It compares times with the mark
 * and lengths with the recorded shape, and the log decides whether that shape still applies.
 */
#include "history/resume_mark_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "history/day_record.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

const ScanFiles kFiles{"/b/SAVEIN.HIS", "/b/SAVEOUT.HIS", "/b/TRANSFER.HIS",
                       "/b/SCANPOS.VAM", "/b/SCANJRNL.VAM"};
const std::string kLog = "/b/BINKLEY.LOG";

// One record for each key, in the order given, with a single connect in each.
std::vector<std::uint8_t> Days(std::vector<PackedDateTime> keys) {
  std::vector<std::uint8_t> bytes;
  for (const PackedDateTime key : keys) {
    DayRecord record;
    record.day = key;
    record.connects = 1;
    const auto encoded = EncodeDayRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// A history whose files were left by one finished scan that stopped at
// 14.12.1993 20:00: the mark fits. Each case changes it the way a restore
// or a lost journal does.
TEST(ResumeMarkCheckTest, FilesFromDifferentTimesOrAHalfScanDoNotFitTheMark) {
  using Files = testing::FakeFileSystem;
  const PackedDateTime kMark = PackDateTime(1993, 12, 14, 20, 0, 0);
  struct Case {
    const char* name;
    std::function<void(Files&)> change;
    // Empty when the history must be accepted.
    std::string misfit;
    // Handed to the fake clock as the number of minutes it was set back around the mark; 0 means
    // it was not.
    int setBackMinutes = 0;  // the clock near the mark
  } cases[] = {
      {"as a finished scan left it", [](Files&) {}, ""},
      {"only SAVEOUT.HIS put back from the night before",
       [](Files& files) {
         // The inbound file still holds a call that ended at 19:59 on the 14th, later than this
         // mark of 23:00 on the 13th.
         files.PutBytes(kFiles.outbound,
                        CallFileBytes({CallEndingAt(1993, 12, 13, 9, 0, 0, 60)}),
                        PackDateTime(1993, 12, 13, 23, 0, 0));
       },
       "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"},
      // A cron job every few minutes, a backup just as often: one call
      // the backup's mark has not seen is one call doubled.
      {"only SAVEOUT.HIS put back from four minutes before",
       [](Files& files) {
         files.PutBytes(kFiles.outbound,
                        CallFileBytes({CallEndingAt(1993, 12, 14, 18, 0, 0, 60)}),
                        PackDateTime(1993, 12, 14, 19, 56, 0));
       },
       "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"},
      {"only SAVEOUT.HIS put back from the seconds before",
       [](Files& files) {
         // The mark lies just two seconds before the inbound call of 19:59:00, and even that is
         // reported.
         files.PutBytes(kFiles.outbound,
                        CallFileBytes({CallEndingAt(1993, 12, 14, 18, 0, 0, 60)}),
                        PackDateTime(1993, 12, 14, 19, 58, 58));
       },
       "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"},
      {"only SAVEIN.HIS put back from an older backup",
       [](Files& files) { files.PutBytes(kFiles.inbound, {}); },
       "SAVEIN.HIS is shorter than the last scan that ended (SCANPOS.VAM) left it"},
      {"only TRANSFER.HIS put back from an older backup",
       [](Files& files) { files.PutBytes(kFiles.days, {}); },
       "TRANSFER.HIS is shorter than the last scan that ended (SCANPOS.VAM) left it"},
      {"the mark set back by hand",
       [&](Files& files) {
         // Only the stamp changes; the bytes stay. Both call files now hold calls after 10:00, but
         // the message names SAVEOUT.HIS, so that file is looked at first.
         files.files[kFiles.outbound].stamp = PackDateTime(1993, 12, 14, 10, 0, 0);
       },
       "SAVEOUT.HIS holds calls after the resume mark of SAVEOUT.HIS"},
      {"a day after the mark's day",
       [](Files& files) {
         // One day record replaces another, so the length is unchanged and only the date can give
         // it away.
         files.PutBytes(kFiles.days, Days({PackDateTime(1993, 12, 15, 0, 0, 0)}));
       },
       "TRANSFER.HIS holds days after the resume mark of SAVEOUT.HIS"},
      // The last calls of the hour the end of daylight saving time repeats
      // read later than a mark in its second pass.
      {"the hour the end of daylight saving time repeats",
       [](Files& files) {
         // The call reads 58 minutes later than the mark, which lies within the 60 minutes the
         // clock was set back. The next case has the same file but no such allowance and is
         // refused.
         files.PutBytes(kFiles.inbound,
                        CallFileBytes({CallEndingAt(1993, 12, 14, 20, 58, 0, 60)}));
       },
       "", 60},
      {"the same without a clock set back",
       [](Files& files) {
         files.PutBytes(kFiles.inbound,
                        CallFileBytes({CallEndingAt(1993, 12, 14, 20, 58, 0, 60)}));
       },
       "SAVEIN.HIS holds calls after the resume mark of SAVEOUT.HIS"},
      {"half a scan, its journal lost",
       [](Files& files) {
         auto bytes = files.Bytes(kFiles.inbound);
         // The added call ended at 19:00, before the mark, so comparing times finds nothing wrong.
         // Only the growth since the resume point shows it.
         const auto more = CallFileBytes({CallEndingAt(1993, 12, 14, 19, 0, 0, 60)});
         bytes.insert(bytes.end(), more.begin(), more.end());
         files.PutBytes(kFiles.inbound, bytes);
       },
       "SAVEIN.HIS grew after the last scan that ended (SCANPOS.VAM), and no journal tells what "
       "the scan after it did"},
      {"grown, but the log rotated since",
       [](Files& files) {
         auto bytes = files.Bytes(kFiles.inbound);
         bytes.resize(bytes.size() + kCallRecordSize, 0);
         files.PutBytes(kFiles.inbound, bytes);
         // The file has grown here too, but the log no longer begins with the bytes the resume
         // point was made from. The growth is then not held against the history.
         files.Put(kLog, "another log\n");
       },
       ""},
  };
  for (const Case& c : cases) {
    Files files;
    files.PutBytes(kFiles.outbound,
                   CallFileBytes({CallEndingAt(1993, 12, 14, 18, 0, 0, 60)}), kMark);
    files.PutBytes(kFiles.inbound, CallFileBytes({CallEndingAt(1993, 12, 14, 19, 59, 0, 60)}));
    files.PutBytes(kFiles.days, Days({PackDateTime(1993, 12, 14, 0, 0, 0)}));
    files.Put(kLog, std::string(500, 'x'));
    {
      // The resume point is made from the untouched files, as a finished scan would leave it. The
      // block closes the log before a case replaces it.
      auto log = files.Open(kLog, OpenMode::kRead).file;
      const auto shape = ShapeOfHistory(files, kFiles.inbound, kFiles.outbound, kFiles.days);
      ASSERT_TRUE(shape);
      // The check covers the first 400 of the log's 500 bytes, the part the finished scan is taken
      // to have read.
      files.PutBytes(kFiles.resumePoint,
                     EncodeResumePoint({*CheckLog(*log, 400), *shape, {}}));
    }
    c.change(files);
    // Taken again after the change: the check compares the files as they are now with the shape
    // stored in the resume point.
    const auto shape = ShapeOfHistory(files, kFiles.inbound, kFiles.outbound, kFiles.days);
    ASSERT_TRUE(shape);
    auto log = files.Open(kLog, OpenMode::kRead).file;
    testing::FakeClock clock;
    clock.setBackMinutes = c.setBackMinutes;
    const ResumeMarkCheck check = CheckResumeMark(files, clock, kFiles, *shape, log.get());
    // A fault is kept apart from a misfit; even the cases that are refused must be judged without
    // one.
    EXPECT_FALSE(check.fault) << c.name;
    EXPECT_EQ(check.misfit, c.misfit) << c.name;
  }
}

}  // namespace
}  // namespace vamo
