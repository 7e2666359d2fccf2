// Writes the sample day file TRANSFER.HIS and schedule file BINKLEY.SCD of
// the sample mailer directory: plausible, repeatable figures for COUNT days
// from the given date on.
//
//   sample_history DIRECTORY YEAR MONTH DAY COUNT

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/xfer_conversion.h"
#include "history/calendar.h"
#include "history/day_record.h"
#include "base/little_endian.h"
#include "base/packed_date_time.h"
#include "mailerstats/mailer_stats_block.h"
#include "platform/posix_file_system.h"

namespace {

// A fixed linear congruential sequence, so every run writes the same bytes.
class Figures {
 public:
  int Between(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::uint32_t state_ = 19931215;
};

bool WriteFile(vamo::FileSystem& files, const std::string& path,
               const std::vector<std::uint8_t>& bytes) {
  const auto opened = files.Open(path, vamo::OpenMode::kCreateReplace);
  return opened.file && opened.file->WriteAt(0, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s DIRECTORY YEAR MONTH DAY COUNT\n", argv[0]);
    return 1;
  }
  const std::string directory = argv[1];
  const int year = std::stoi(argv[2]), month = std::stoi(argv[3]),
            day = std::stoi(argv[4]), count = std::stoi(argv[5]);
  const auto first = static_cast<std::int32_t>(vamo::JulianDay(day, month, year) -
                                               vamo::JulianDay(1, 1, 1600));
  Figures figures;
  std::vector<std::uint8_t> days;
  vamo::DayRecord last;
  for (int i = 0; i < count; ++i) {
    const vamo::CalendarDate date = vamo::DateOfDayNumber(first + i);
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
    last = r;
  }

  // The mailer's own view of the newest day: its day in month, its count of
  // good calls and the last node it talked to.
  vamo::MailerStatsBlock block{};
  const vamo::DateTimeFields newest = vamo::UnpackDateTime(last.day);
  vamo::StoreU16(block, 16, static_cast<std::uint16_t>(newest.day));
  vamo::StoreU16(block, 24, static_cast<std::uint16_t>(last.outboundCalls - 1));
  vamo::StoreU16(block, 32, 2);
  vamo::StoreU16(block, 34, 2426);
  vamo::StoreU16(block, 36, 1500);
  vamo::StoreU16(block, 38, 0);

  vamo::PosixFileSystem files;
  if (!WriteFile(files, vamo::JoinPath(directory, "TRANSFER.HIS"), days) ||
      !WriteFile(files, vamo::JoinPath(directory, "BINKLEY.SCD"),
                 {block.begin(), block.end()})) {
    std::fprintf(stderr, "cannot write the sample files in %s\n", directory.c_str());
    return 1;
  }
  return 0;
}
