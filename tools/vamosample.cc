// vamosample: makes a sample mailer directory to try VAMO on, what
// BinkleyTerm would keep there for VAMO to read:
//
//   VAMO.CFG, BINKLEY.CFG  the example configuration (examples/)
//   NODELIST/      the nodelist text and its compiled form NODEX.NDX, NODEX.DAT
//   BINKLEY.LOG    the mailer's status log of the three weeks before DATE,
//                  ending with a line at midnight of DATE (so a scan stores the
//                  last day's totals too)
//   TRANSFER.HIS   the day totals of the two weeks before the log
//   OLDXFER.HIS    the same days in the layout of earlier versions, for xferconv
//   BINKLEY.SCD    the mailer's statistics block of the newest day of the log:
//                  its day in month, good calls and last node
//
//   vamosample DIRECTORY [YEAR MONTH DAY]     (DATE: default today)
//
// DIRECTORY must be new or empty: the sample never lands on a real mailer's
// files. The calls go between the nodes of the nodelist, so the sample
// shows the same picture whatever day it is tried on; the same date gives
// the same files.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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
#include "sample_files.h"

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
  std::fprintf(stderr, "vamosample: %s\n", what.c_str());
  return 1;
}

// The day file of earlier versions: the same records, each day counted
// from 1 January 1600 instead of a packed date.
std::vector<std::uint8_t> OldLayout(std::vector<std::uint8_t> days, std::int32_t firstDay) {
  for (std::size_t at = 0; at + vamo::kDayRecordSize <= days.size(); at += vamo::kDayRecordSize) {
    const auto day = static_cast<std::uint32_t>(firstDay + at / vamo::kDayRecordSize);
    for (int i = 0; i < 4; ++i) days[at + i] = static_cast<std::uint8_t>(day >> (8 * i));
  }
  return days;
}

constexpr const char* kUsage =
    "usage: vamosample DIRECTORY [YEAR MONTH DAY]\n"
    "Makes a sample mailer directory to try VAMO on: VAMO.CFG, BINKLEY.CFG, a\n"
    "compiled nodelist, the mailer's status log of the three weeks before the\n"
    "date (default today), its day file in the current and the earlier layout,\n"
    "and BINKLEY.SCD. DIRECTORY must be new or empty.\n";

// A new or empty directory, made when missing; what is wrong otherwise.
std::string PrepareDirectory(const std::string& directory) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(directory, error);
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) return directory + " exists and is no directory";
    if (!fs::is_empty(directory, error))
      return error ? "can't read " + directory + ": " + error.message()
                   : directory + " is not empty - give a new or empty directory";
    return "";
  }
  fs::create_directories(directory, error);
  return error ? "can't create " + directory + ": " + error.message() : "";
}

std::string Reason() { return std::strerror(errno); }

// The files of examples/ into the directory, the nodelist compiled beside
// its text; the nodelist's text, or nullopt after saying what failed.
std::optional<std::string> WriteExamples(vamo::FileSystem& files, const std::string& directory) {
  std::string nodelistText;
  for (std::size_t i = 0; i < vamo::kSampleFileCount; ++i) {
    const vamo::SampleFile& file = vamo::kSampleFiles[i];
    const std::string path = vamo::JoinPath(directory, file.path);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    errno = 0;
    if (error || !WriteFile(files, path, {file.bytes, file.bytes + file.size})) {
      Fail("can't write " + path + ": " + (error ? error.message() : Reason()));
      return std::nullopt;
    }
    if (std::string_view(file.path).ends_with("NODELIST.TXT"))
      nodelistText.assign(reinterpret_cast<const char*>(file.bytes), file.size);
  }
  // Blocks as full as in examples/NODELIST, which the nodelist compiler
  // made with its default: the same bytes.
  constexpr int kEntriesPerBlock = 20;
  const vamo::CompiledNodelist compiled =
      vamo::CompileNodelist(vamo::ParseNodelistText(nodelistText), kEntriesPerBlock);
  for (const auto& [name, bytes] : {std::pair{"NODELIST/NODEX.NDX", &compiled.index},
                                    std::pair{"NODELIST/NODEX.DAT", &compiled.data}}) {
    errno = 0;
    if (!WriteFile(files, vamo::JoinPath(directory, name), *bytes)) {
      Fail("can't write " + vamo::JoinPath(directory, name) + ": " + Reason());
      return std::nullopt;
    }
  }
  return nodelistText;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("vamosample (VAMO 3.0)");
      return 0;
    }
  }
  if (argc != 2 && argc != 5) {
    std::fputs(kUsage, stderr);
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
  if (const std::string problem = PrepareDirectory(directory); !problem.empty())
    return Fail(problem);
  const std::int32_t today = DayNumber(year, month, day);
  const vamo::CalendarDate lastLogDay = vamo::DateOfDayNumber(today - 1);

  vamo::PosixFileSystem files;
  const std::optional<std::string> nodelistText = WriteExamples(files, directory);
  if (!nodelistText) return 1;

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
  if (log == nullptr) return Fail("can't write " + logPath + ": " + Reason());
  std::vector<vamo::StatusLogDay> logDays;
  const bool written =
      vamo::WriteStatusLog(vamo::ParseNodelistText(*nodelistText), plan, log, &logDays);
  if (std::fclose(log) != 0 || !written) return Fail("can't write " + logPath + ": " + Reason());

  const vamo::MailerStatsBlock block = MailerBlock(logDays);
  const std::int32_t firstDay = today - kLogDays - kHistoryDays;
  const std::vector<std::uint8_t> history = DayHistory(firstDay, kHistoryDays);
  for (const auto& [name, bytes] :
       {std::pair{"TRANSFER.HIS", history}, std::pair{"OLDXFER.HIS", OldLayout(history, firstDay)},
        std::pair{"BINKLEY.SCD", std::vector<std::uint8_t>(block.begin(), block.end())}}) {
    errno = 0;
    if (!WriteFile(files, vamo::JoinPath(directory, name), bytes))
      return Fail("can't write " + vamo::JoinPath(directory, name) + ": " + Reason());
  }
  std::printf("A sample mailer directory is in %s: try\n  cd %s && BINKLEY=\"$PWD\" vamop\n",
              directory.c_str(), directory.c_str());
  return 0;
}
