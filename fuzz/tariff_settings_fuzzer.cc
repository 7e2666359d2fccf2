// Arbitrary bytes as VAMO.CFG: the reader must end, keep every table within
// its limits and every text within its width, and never take a phone entry
// without a prefix (it would match every number).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/tariff_settings_reader.h"
#include "support/fake_os.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vamo::testing::FakeOs fake;
  fake.files.Put("/bink/VAMO.CFG",
                 std::string(reinterpret_cast<const char*>(data), size));
  vamo::TariffSettings tariff;
  if (vamo::ReadTariffSettings(fake.os, "/bink", tariff)) std::abort();

  if (tariff.zones.size() > vamo::kMaxZones) std::abort();
  if (tariff.holidays.size() > vamo::kMaxHolidays) std::abort();
  if (tariff.phoneTable.size() > vamo::kMaxPhoneEntries) std::abort();
  for (const vamo::TariffZone& zone : tariff.zones) {
    if (zone.name.size() > 20) std::abort();
    for (const auto& day : zone.cheapHours)
      for (const auto flag : day)
        if (flag > 1) std::abort();
  }
  for (const vamo::HolidayEntry& holiday : tariff.holidays)
    if (holiday.name.size() > 15) std::abort();
  for (const vamo::PhonePrefixEntry& entry : tariff.phoneTable)
    if (entry.prefix.empty() || entry.prefix.size() > 10 ||
        entry.prefix.find(' ') != std::string::npos)
      std::abort();
  if (fake.files.files.size() != 1) std::abort();  // only read
  return 0;
}
