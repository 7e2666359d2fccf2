// Arbitrary bytes as the mailer's status log, scanned into an in-memory
// mailer directory with a small nodelist and tariff: the scan must end, and
// every history file must hold whole records only.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "history/call_cost.h"
#include "history/call_record.h"
#include "history/day_record.h"
#include "base/packed_date_time.h"
#include "history/status_log_scanner.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
  settings.statusLogPath = "/mail/BINKLEY.LOG";
  settings.taskNumber = 3;
  settings.today = vamo::LocalDateTime{1994, 1, 2, 0, 9, 0, 0, 0};

  // The first byte chooses whether an earlier scan left a resume mark.
  std::string log(reinterpret_cast<const char*>(data), size);
  if (!log.empty() && (static_cast<unsigned char>(log[0]) & 1u) != 0)
    fake.files.Put(settings.outboundPath, "", vamo::PackDateTime(1993, 12, 20, 12, 0, 0));
  fake.files.Put(settings.statusLogPath, log);

  vamo::ScanStatusLog(fake.os, settings, price);
  vamo::ScanStatusLog(fake.os, settings, price);  // a rescan of the same log

  ExpectWholeRecords(fake.files, settings.inboundPath, vamo::kCallRecordSize);
  ExpectWholeRecords(fake.files, settings.outboundPath, vamo::kCallRecordSize);
  ExpectWholeRecords(fake.files, settings.dayPath, vamo::kDayRecordSize);
  return 0;
}
