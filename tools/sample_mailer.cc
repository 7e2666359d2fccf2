// Writes the files of the sample mailer directory that depend on the date,
// so that the sample shows the same picture whatever day it is tried on:
//
//   BINKLEY.LOG   the mailer's status log of the three weeks before DATE,
//                 ending with a line at midnight of DATE (so a scan stores the
//                 last day's totals too)
//   TRANSFER.HIS  the day totals of the two weeks before the log
//   BINKLEY.SCD   the mailer's statistics block of the newest day of the log:
//                 its day in month, good calls and last node
//
//   sample_mailer DIRECTORY [YEAR MONTH DAY]     (DATE: default today)
//
// The calls go between the nodes of DIRECTORY/NODELIST/NODELIST.TXT. The
// same date gives the same files.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "base/packed_date_time.h"
#include "converter/xfer_conversion.h"
#include "history/calendar.h"
#include "history/day_record.h"
#include "lib/figures.h"
#include "lib/nodelist_compiler.h"
#include "lib/status_log_generator.h"
#include "mailerstats/mailer_stats_block.h"
#include "platform/posix_file_system.h"
#include "platform/system_services.h"

namespace {

constexpr int kLogDays = 21;
constexpr int kLogCalls = 400;
constexpr int kHistoryDays = 14;

std::int32_t DayNumber(int year, int month, int day) {
  return static_cast<std::int32_t>(vamo::JulianDay(day, month, year) -
                                   vamo::JulianDay(1, 1, 1600));
}

// Plausible totals of the days before the log, one record per day.
std::vector<std::uint8_t> DayHistory(std::int32_t firstDay, int count) {
  vamo::Figures figures(19931215);
  std::vector<std::uint8_t> days;
  for (int i = 0; i < count; ++i) {
    const vamo::CalendarDate date = vamo::DateOfDayNumber(firstDay + i);
    const bool weekend = vamo::Weekday(date.day, date.month, date.year) % 6 == 0;
    vamo::DayRecord r;
    r.day = vamo::PackDateTime(date.year, date.month, date.day, 0, 0, 0);
    r.inboundCalls = static_cast<std::int16_t>(figures.Between(3, weekend ? 18 : 12));
    r.outboundCalls = static_cast<std::int16_t>(figures.Between(2, 9));
    r.humanCallers = static_cast<std::int16_t>(figures.Between(0, weekend ? 5 : 2));
    r.filesReceived = static_cast<std::int16_t>(r.inboundCalls + figures.Between(4, 30));
    r.filesSent = static_cast<std::int16_t>(r.outboundCalls + figures.Between(1, 15));
    r.connects = static_cast<std::int16_t>(r.inboundCalls + r.outboundCalls +
                                           r.humanCallers + figures.Between(0, 3));
    r.bytesReceived = r.filesReceived * figures.Between(8000, 60000);
    r.bytesSent = r.filesSent * figures.Between(5000, 40000);
    const auto bytes = vamo::EncodeDayRecord(r);
    days.insert(days.end(), bytes.begin(), bytes.end());
  }
  return days;
}

// The mailer's own figures of the newest day with a connection, the day
// whose totals GLANCE copies after a scan of the log.
vamo::MailerStatsBlock MailerBlock(const std::vector<vamo::StatusLogDay>& days) {
  vamo::MailerStatsBlock block{};
  for (auto day = days.rbegin(); day != days.rend(); ++day) {
    if (day->connects == 0) continue;
    vamo::StoreU16(block, 16, static_cast<std::uint16_t>(day->day));
    vamo::StoreU16(block, 24, static_cast<std::uint16_t>(day->goodOutboundCalls));
    vamo::StoreU16(block, 32, day->lastRemote.zone);
    vamo::StoreU16(block, 34, day->lastRemote.net);
    vamo::StoreU16(block, 36, day->lastRemote.node);
    vamo::StoreU16(block, 38, day->lastRemote.point);
    break;
  }
  return block;
}

bool WriteFile(vamo::FileSystem& files, const std::string& path,
               const std::vector<std::uint8_t>& bytes) {
  const auto opened = files.Open(path, vamo::OpenMode::kCreateReplace);
  return opened.file && opened.file->WriteAt(0, bytes);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "sample_mailer: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fprintf(stderr, "usage: %s DIRECTORY [YEAR MONTH DAY]\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];
  int year, month, day;
  if (argc == 5) {
    year = std::atoi(argv[2]);
    month = std::atoi(argv[3]);
    day = std::atoi(argv[4]);
    if (year < 1981 || year > 2106 || month < 1 || month > 12 || day < 1 || day > 31)
      return Fail("no date from 1981 to 2106: " + std::string(argv[2]) + " " + argv[3] +
                  " " + argv[4]);
  } else {
    const vamo::LocalDateTime now = vamo::SystemClock().Now();
    year = now.year;
    month = now.month;
    day = now.day;
  }
  const std::int32_t today = DayNumber(year, month, day);
  const vamo::CalendarDate lastLogDay = vamo::DateOfDayNumber(today - 1);

  const std::string nodelistPath = vamo::JoinPath(directory, "NODELIST/NODELIST.TXT");
  std::ifstream nodelistFile(nodelistPath, std::ios::binary);
  if (!nodelistFile) return Fail("cannot read " + nodelistPath);
  std::ostringstream nodelistText;
  nodelistText << nodelistFile.rdbuf();

  vamo::StatusLogPlan plan;
  plan.calls = kLogCalls;
  plan.days = kLogDays;
  plan.lastYear = lastLogDay.year;
  plan.lastMonth = lastLogDay.month;
  plan.lastDay = lastLogDay.day;
  plan.closingSecond = 86400;
  plan.mailerDay = true;
  // The neighbours called most are in the Bonn region, cheap to call; the
  // sample's phone table has no New Zealand, so a scan shows its warning.
  plan.favouritePrefix = "49-2";
  plan.weeklyPollPrefix = "64-";
  const std::string logPath = vamo::JoinPath(directory, "BINKLEY.LOG");
  std::FILE* log = std::fopen(logPath.c_str(), "wb");
  if (log == nullptr) return Fail("cannot write " + logPath);
  std::vector<vamo::StatusLogDay> logDays;
  const bool written =
      vamo::WriteStatusLog(vamo::ParseNodelistText(nodelistText.str()), plan, log, &logDays);
  if (std::fclose(log) != 0 || !written) return Fail("cannot write " + logPath);

  const vamo::MailerStatsBlock block = MailerBlock(logDays);
  vamo::PosixFileSystem files;
  if (!WriteFile(files, vamo::JoinPath(directory, "TRANSFER.HIS"),
                 DayHistory(today - kLogDays - kHistoryDays, kHistoryDays)))
    return Fail("cannot write TRANSFER.HIS in " + directory);
  if (!WriteFile(files, vamo::JoinPath(directory, "BINKLEY.SCD"), {block.begin(), block.end()}))
    return Fail("cannot write BINKLEY.SCD in " + directory);
  return 0;
}
