// Writes a call file (SAVEIN.HIS or SAVEOUT.HIS layout) of COUNT calls
// spread evenly over the DAYS days that end on the given date, with
// repeatable, plausible figures: for benchmarks and trials of the reports.
//
//   call_history_generator FILE COUNT DAYS YEAR MONTH DAY

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/xfer_conversion.h"
#include "history/calendar.h"
#include "history/call_record.h"
#include "base/packed_date_time.h"
#include "lib/figures.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s FILE COUNT DAYS YEAR MONTH DAY\n", argv[0]);
    return 1;
  }
  const std::string path = argv[1];
  const long long count = std::stoll(argv[2]);
  const int days = std::stoi(argv[3]);
  const int year = std::stoi(argv[4]), month = std::stoi(argv[5]), day = std::stoi(argv[6]);
  if (count < 0 || days < 1) {
    std::fprintf(stderr, "COUNT must not be negative and DAYS must be at least 1\n");
    return 1;
  }
  const auto lastDay = static_cast<std::int32_t>(vamo::JulianDay(day, month, year) -
                                                 vamo::JulianDay(1, 1, 1600));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::perror(path.c_str());
    return 1;
  }
  vamo::Figures figures(19930709);
  std::vector<std::uint8_t> block;
  for (long long i = 0; i < count; ++i) {
    // Calls in time order: the day from the call's place in the file, the
    // time of day rising through the day's share of calls.
    const long long dayIndex = i * days / count;
    const long long firstOfDay = (dayIndex * count + days - 1) / days;
    const long long perDay = ((dayIndex + 1) * count + days - 1) / days - firstOfDay;
    const int secondOfDay = static_cast<int>((i - firstOfDay) * 86399 / (perDay > 0 ? perDay : 1));
    const vamo::CalendarDate date =
        vamo::DateOfDayNumber(lastDay - days + 1 + static_cast<std::int32_t>(dayIndex));
    vamo::CallRecord r;
    r.endTime = vamo::PackDateTime(date.year, date.month, date.day, secondOfDay / 3600,
                                   secondOfDay / 60 % 60, secondOfDay % 60);
    // A mailer talks to a few hundred systems: 400 nodes, some with points.
    const int system = figures.Between(0, 399);
    r.zone = static_cast<std::int16_t>(system % 50 == 0 ? 1 : 2);
    r.net = static_cast<std::int16_t>(240 + system / 40);
    r.node = static_cast<std::int16_t>(1 + system % 40 * 7);
    r.point = static_cast<std::int16_t>(system % 9 == 0 ? system % 5 + 1 : 0);
    r.seconds = static_cast<std::uint16_t>(figures.Between(20, 1800));
    r.filesReceived = static_cast<std::uint8_t>(figures.Between(0, 12));
    r.filesSent = static_cast<std::uint8_t>(figures.Between(0, 8));
    r.bytesReceived = r.filesReceived * figures.Between(1000, 90000);
    r.bytesSent = r.filesSent * figures.Between(1000, 60000);
    r.highCps = static_cast<std::uint16_t>(figures.Between(200, 3400));
    r.cost = static_cast<std::uint16_t>(23 * (1 + r.seconds / figures.Between(60, 240)));
    const auto bytes = vamo::EncodeCallRecord(r);
    block.insert(block.end(), bytes.begin(), bytes.end());
    if (block.size() >= (1u << 20)) {
      if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
        std::perror(path.c_str());
        return 1;
      }
      block.clear();
    }
  }
  const bool written = std::fwrite(block.data(), 1, block.size(), out) == block.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(path.c_str());
    return 1;
  }
  return 0;
}
