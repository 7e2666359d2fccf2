// Arbitrary bytes as the mailer's status log, or binkd's log, scanned into
// an in-memory mailer directory with a small nodelist and tariff: the scan
// must end, every history file must hold whole records only, and a scan
// stopped at any byte and then continued must give what one scan gives.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "history/call_cost.h"
#include "history/call_record.h"
#include "history/day_record.h"
#include "base/packed_date_time.h"
#include "scan/binkd_log_reader.h"
#include "scan/mailer_log_scan.h"
#include "scan/log_years.h"
#include "scan/status_log_line.h"
#include "scan/status_log_scanner.h"
#include "nodelist/nodelist.h"
#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"

namespace {

// Today for the scans: a day before some dates of the seeds and the
// dictionary (05 and 06 Jan), whose logs then end nearly a year ago, or
// after all of them (15 Dec to 06 Jan) and the other days of January,
// whose logs then end within the month.
constexpr vamo::LocalDateTime kEarlyToday{1994, 1, 2, 0, 9, 0, 0, 0};
constexpr vamo::LocalDateTime kLateToday{1994, 1, 31, 0, 9, 0, 0, 0};

constexpr char kNodelistText[] =
    "Zone,2,Europe,Europe,Zone_Coord,49-228-1,9600,CM\n"
    "Host,240,Bonn_Net,Bonn,Host_Sysop,49-228-2,9600,CM\n"
    ",5,Fido_Central,Bonn,Hans_Meier,49-228-3,9600,CM\n"
    "Point,7,The_Point_Box,Bonn,Paul_Punkt,49-228-5,9600\n"
    ",6,Far_Away,Bonn,Eva_Schmidt,1-555-4,9600,CM\n";

vamo::TariffSettings SmallTariff() {
  vamo::TariffSettings tariff;
  tariff.unitCharge = 23;
  tariff.overlay = 5;
  tariff.defaultOwnZoneTariff = 1;
  vamo::TariffZone zone;
  zone.name = "CITY";
  zone.lowUnitLength = 7200;
  zone.highUnitLength = 900;
  for (auto& day : zone.cheapHours)
    for (int hour = 0; hour < 24; ++hour) day[hour] = hour < 8 || hour >= 18;
  tariff.zones.push_back(zone);
  tariff.holidays.push_back({"XMAS", 25, 12});
  tariff.phoneTable.push_back({"49-228", 1});
  return tariff;
}

void ExpectWholeRecords(const vamo::testing::FakeFileSystem& files,
                        const std::string& path, std::size_t recordSize) {
  if (files.Has(path) && files.Bytes(path).size() % recordSize != 0) std::abort();
}

struct History {
  std::map<std::string, std::vector<std::uint8_t>> files;
  bool operator==(const History&) const = default;
};

// Scans the log, first up to cut (when given) and then whole, and once more
// (a rescan of the same log); gives the three history files.
History Scan(const std::string& log, std::optional<std::size_t> cut, bool earlierMark,
             bool binkd, const vamo::LocalDateTime& today) {
  vamo::testing::FakeOs fake;
  static const vamo::CompiledNodelist compiled =
      vamo::CompileNodelist(vamo::ParseNodelistText(kNodelistText), 2);
  fake.files.PutBytes("/nl/NODEX.NDX", compiled.index);
  fake.files.PutBytes("/nl/NODEX.DAT", compiled.data);
  vamo::Nodelist nodelist;
  if (vamo::OpenNodelist(fake.files, fake.console, "/nl/", nodelist)) std::abort();
  const vamo::TariffSettings tariff = SmallTariff();
  vamo::CostContext cost = vamo::MakeCostContext(tariff, 2, nodelist, fake.console);
  const vamo::PriceCall price = vamo::PriceBy(cost);

  vamo::ScanSettings settings;
  settings.inboundPath = "/mail/SAVEIN.HIS";
  settings.outboundPath = "/mail/SAVEOUT.HIS";
  settings.dayPath = "/mail/TRANSFER.HIS";
  settings.resumePointPath = "/mail/SCANPOS.VAM";
  settings.journalPath = "/mail/SCANJRNL.VAM";
  settings.remoteSystemsPath = "/mail/REMOTES.VAM";
  settings.statusLogPath = "/mail/BINKLEY.LOG";
  settings.taskNumber = 3;
  settings.today = today;
  if (earlierMark)
    fake.files.Put(settings.outboundPath, "", vamo::PackDateTime(1993, 12, 20, 12, 0, 0));

  const auto scan = [&] {
    return binkd ? vamo::ScanMailerLog(fake.os, settings, price,
                                       vamo::LogOf<vamo::BinkdLogReader>{})
                 : vamo::ScanStatusLog(fake.os, settings, price);
  };
  if (cut) {
    fake.files.Put(settings.statusLogPath, log.substr(0, *cut));
    if (scan()) std::abort();
  }
  fake.files.Put(settings.statusLogPath, log);
  if (scan()) std::abort();
  if (scan()) std::abort();

  ExpectWholeRecords(fake.files, settings.inboundPath, vamo::kCallRecordSize);
  ExpectWholeRecords(fake.files, settings.outboundPath, vamo::kCallRecordSize);
  ExpectWholeRecords(fake.files, settings.dayPath, vamo::kDayRecordSize);
  if (fake.files.Has(settings.journalPath)) std::abort();
  History history;
  for (const std::string& path :
       {settings.inboundPath, settings.outboundPath, settings.dayPath,
        settings.remoteSystemsPath})
    if (fake.files.Has(path)) history.files[path] = fake.files.Bytes(path);
  history.files["mark"] = {static_cast<std::uint8_t>(fake.files.StampOf(settings.outboundPath)),
                           static_cast<std::uint8_t>(fake.files.StampOf(settings.outboundPath) >> 16)};
  return history;
}

// A scan stopped at any byte and continued must give one scan's history
// where the year rule (scan/log_years.h) dates the part read first as the
// whole log dates it. A line is of the year of the log's last dated line
// less the year turns between the two, and the part ends elsewhere in its
// years than the whole. A mailer's log ends about now at every scan: the
// scan of the part ran when the part was the whole log, and dated its end
// by its own today. Here both scans have one today, which dates the part's
// end as a real scan did only where the year turns from the part's end to
// the whole log's end give it the year that today's date alone gives it.
// So the check holds every log on which each line with a readable date
// (two digits and a month's name) is of the same year both ways, with any
// lines between whose date cannot be read. Left out are the logs whose
// dates pass today's date on the way to their end: their two real scans
// lie more than a year apart (a log that ends after today's date, nearly a
// year ago, or one of more than a year), or the part was scanned under a
// clock that ran ahead past today and has been put back since.
bool DatedAsTodayDatesThem(const std::string& log, const vamo::LocalDateTime& today) {
  struct Date {
    int month, day;
  };
  std::vector<Date> dates;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string_view line(log.data() + at, end - at);
    at = end + 1;
    if (vamo::IsDatedLine(line))
      dates.push_back({vamo::MonthNumber(line.substr(5, 3)), (line[2] - '0') * 10 + (line[3] - '0')});
  }
  const auto byToday = [&today](const Date& date) {
    return vamo::YearBeforeToday(date.month, date.day, today.year, today.month, today.day);
  };
  int turnsToEnd = 0;
  for (std::size_t at = dates.size(); at-- > 0;) {
    if (at + 1 < dates.size())
      turnsToEnd += vamo::YearTurn(dates[at].month, dates[at].day, dates[at + 1].month,
                                   dates[at + 1].day);
    if (byToday(dates[at]) + turnsToEnd != byToday(dates.back())) return false;
  }
  return true;
}

}  // namespace

// The first byte chooses whether an earlier scan left a resume mark (bit 0),
// whether the log is binkd's (bit 2) and the later today (bit 5), the
// second where the log is cut for a first scan; the rest is the log.
// Scanned in two portions it must give what one scan gives, where one
// today dates both alike (above).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool earlierMark = (data[0] & 1u) != 0;
  const bool binkd = (data[0] & 4u) != 0;
  const vamo::LocalDateTime& today = (data[0] & 0x20u) != 0 ? kLateToday : kEarlyToday;
  const std::string log(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = log.size() * data[1] / 255;
  const History inTwo = Scan(log, cut, earlierMark, binkd, today);
  if (inTwo != Scan(log, std::nullopt, earlierMark, binkd, today) &&
      DatedAsTodayDatesThem(log, today))
    std::abort();
  return 0;
}
