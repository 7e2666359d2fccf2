#pragma once
// The tariff model read from VAMO.CFG.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vamo {

inline constexpr std::size_t kMaxZones = 20;
inline constexpr std::size_t kMaxHolidays = 20;
inline constexpr std::size_t kMaxPhoneEntries = 200;

struct TariffZone {
  std::string name;                // at most 20 characters, upper case
  std::uint16_t lowUnitLength = 0;   // cheap hours, tenths of a second
  std::uint16_t highUnitLength = 0;  // dear hours, tenths of a second
  // [weekday 0 = Sunday .. 6][hour 0..23]: 1 = cheap (low unit length).
  std::array<std::array<std::uint8_t, 24>, 7> cheapHours{};
};

struct HolidayEntry {
  std::string name;  // at most 15 characters
  std::uint16_t day = 0;
  std::uint16_t month = 0;
};

struct PhonePrefixEntry {
  std::string prefix;  // at most 10 characters
  std::uint8_t zone = 0;
};

struct TariffSettings {
  std::uint16_t unitCharge = 0;  // hundredths of the currency unit
  // The file has a UNITCHARGE line: a unit charge of 0 without one is a
  // value left out, which prices every call at 0.00.
  bool unitChargeGiven = false;
  std::uint16_t overlay = 0;     // seconds added to every call
  std::uint8_t defaultOwnZoneTariff = 0;
  std::uint8_t defaultOtherZoneTariff = 0;
  std::vector<TariffZone> zones;            // zone n is zones[n - 1]; at most 20
  std::vector<HolidayEntry> holidays;       // at most 20
  std::vector<PhonePrefixEntry> phoneTable; // file order; at most 200
  // Not of the tariff, but of the run: BINKD names binkd's configuration,
  // whose log the scan then reads instead of the status log; NODELIST the
  // directory of the nodelist, instead of the mailer configuration's. Both
  // as written (letter case kept), empty when not given.
  std::string binkdConfigPath;
  std::string nodelistDirectory;
  // IPZONE: the tariff zone of binkd's sessions, which go over the Internet
  // and not by the phone number of the nodelist; 0 (no line) for sessions
  // that cost nothing.
  std::uint8_t internetZoneTariff = 0;
};

}  // namespace vamo
