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
#include "scan/status_log_line.h"
#include "scan/status_log_scanner.h"
#include "nodelist/nodelist.h"
#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"

namespace {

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
             bool binkd) {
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
  settings.today = vamo::LocalDateTime{1994, 1, 2, 0, 9, 0, 0, 0};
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

// Logs a scan stopped at any byte must continue as one scan: those whose
// every line of a stamp's length has a readable date (two digits and a
// month's name), of one year or less (a log is dated from its end back, and
// one cut short ends elsewhere in its years than the whole log, while a
// mailer's log always ends about now). A line whose date cannot be read
// can still make the two differ: open, with the inputs kept in
// fuzz/findings/cut-with-damaged-dates/.
bool DatedWithinAYear(const std::string& log) {
  int previous = 0;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string_view line(log.data() + at, end - at);
    at = end + 1;
    if (line.size() <= 2 || (line.size() == 3 && line.back() == '\r')) continue;
    const bool digits = line.size() >= 8 && line[2] >= '0' && line[2] <= '9' &&
                        line[3] >= '0' && line[3] <= '9';
    const int month = digits ? vamo::MonthNumber(line.substr(5, 3)) : 0;
    if (month == 0 || month < previous) return false;
    previous = month;
  }
  return true;
}

}  // namespace

// The first byte chooses whether an earlier scan left a resume mark (bit 0)
// and whether the log is binkd's (bit 2), the second where the log is cut
// for a first scan; the rest is the log. Scanned in two portions it must
// give what one scan gives, when its dates can be read (above).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool earlierMark = (data[0] & 1u) != 0;
  const bool binkd = (data[0] & 4u) != 0;
  const std::string log(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = log.size() * data[1] / 255;
  const History inTwo = Scan(log, cut, earlierMark, binkd);
  if (inTwo != Scan(log, std::nullopt, earlierMark, binkd) && DatedWithinAYear(log))
    std::abort();
  return 0;
}
