#include "frame/tariff_settings_reader.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "frame/line_rules.h"

namespace vamo {
namespace {

constexpr std::size_t kZoneNameLength = 20;
constexpr std::size_t kHolidayNameLength = 15;
constexpr std::size_t kPrefixLength = 10;
constexpr std::size_t kHoursPerDay = 24;

// Hands out the normalised lines of the file, skipping comment lines.
class SettingsLines {
 public:
  explicit SettingsLines(LineReader& reader) : reader_(reader) {}

  std::optional<std::string> Next() {
    std::string raw;
    for (;;) {
      if (reader_.ReadLine(raw, kMaxText) == LineStatus::kEnd) return std::nullopt;
      if (!raw.empty() && raw[0] == ';') continue;
      return NormalizeLine(raw);
    }
  }

 private:
  LineReader& reader_;
};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Weekday row of a day line, or nullopt for any other line.
std::optional<int> DayRow(std::string_view line) {
  static constexpr std::pair<std::string_view, int> kDays[] = {
      {"SUNDAY", 0},   {"MONDAY", 1}, {"FRIDAY", 5},   {"WEDNESDAY", 3},
      {"THURSDAY", 4}, {"TUESDAY", 2}, {"SATURDAY", 6},
  };
  for (const auto& [name, row] : kDays)
    if (HasKeyword(line, name)) return row;
  return std::nullopt;
}

// Reads the lines of one zone block up to its END ZONE line (or the end of
// the file) into zone; a null zone reads the block and keeps nothing.
void ReadZoneBlock(SettingsLines& lines, TariffZone* zone) {
  while (const auto line = lines.Next()) {
    if (HasKeyword(*line, "END ZONE")) return;
    if (zone == nullptr) continue;
    if (HasKeyword(*line, "LOWCONNECT")) {
      zone->lowUnitLength = TextToInt(LineWord(*line, 2));
    } else if (HasKeyword(*line, "HIGHCONNECT")) {
      zone->highUnitLength = TextToInt(LineWord(*line, 2));
    } else if (const auto row = DayRow(*line)) {
      // Only ever sets flags: several lines for one day add up their hours.
      const std::string hours = CutText(LineWord(*line, 2), kHoursPerDay);
      for (std::size_t hour = 0; hour < hours.size(); ++hour)
        if (hours[hour] != '-') zone->cheapHours[*row][hour] = 1;
    }
  }
}

// Reads the entry lines of a holiday or phone block up to its end line (or
// the end of the file); every line but a blank one, and one the block's
// check refuses, becomes one entry while the table has room, the rest are
// counted as ignored.
template <typename Entry, typename Refuses, typename MakeEntry>
void ReadEntryBlock(SettingsLines& lines, std::string_view endKeyword,
                    std::vector<Entry>& table, std::size_t limit,
                    std::size_t& ignored, Refuses refuses, MakeEntry makeEntry) {
  while (const auto line = lines.Next()) {
    if (HasKeyword(*line, endKeyword)) return;
    // A blank phone line would make an empty prefix that matches every number.
    if (IsBlank(*line)) continue;
    if (refuses(*line)) continue;
    if (table.size() >= limit) {
      ++ignored;
      continue;
    }
    table.push_back(makeEntry(*line));
  }
}

HolidayEntry MakeHoliday(const std::string& line) {
  HolidayEntry holiday;
  holiday.name = CutText(LineWord(line, 1), kHolidayNameLength);
  holiday.day = TextToInt(LineWord(line, 2));
  holiday.month = TextToInt(LineWord(line, 3));
  return holiday;
}

void ReportZeroZone(Console& console, const std::string& prefix) {
  console.WriteError("Error: " + prefix + " Zone is ZERO!");
  // The sysop acknowledges with Enter; unattended runs (cron, pipes) go on
  // at once with the line ended.
  if (!console.InputIsInteractive() || !console.ReadLine()) console.WriteError("\n");
}

// An indented phone line keeps a blank in front, so its prefix would be
// empty: it would match every phone number and hide every entry after it.
bool RefusePhoneLineWithoutPrefix(const std::string& line, Console& console) {
  if (!LineWord(line, 1).empty()) return false;
  std::string shown = line;
  shown.pop_back();  // the blank the line rules append
  WriteErrorLine(console, std::string(kTariffSettingsName) + ": phone line \"" + shown +
                         "\" has no prefix in the first column - ignored");
  return true;
}

PhonePrefixEntry MakePhoneEntry(const std::string& line, Console& console) {
  PhonePrefixEntry entry;
  entry.prefix = CutText(LineWord(line, 1), kPrefixLength);
  entry.zone = static_cast<std::uint8_t>(TextToInt(LineWord(line, 2)));
  // The entry stays in the table: the sysop is told, the run goes on.
  if (entry.zone == 0) ReportZeroZone(console, entry.prefix);
  return entry;
}

void ReportIgnored(Console& console, std::size_t ignored, std::size_t limit,
                   std::string_view what) {
  if (ignored == 0) return;
  WriteErrorLine(console, std::string(kTariffSettingsName) + ": only the first " +
                         std::to_string(limit) + " " + std::string(what) +
                         " are used, " + std::to_string(ignored) +
                         " more ignored");
}

}  // namespace

void ParseTariffSettings(LineReader& reader, Console& console,
                         TariffSettings& out) {
  out = TariffSettings{};
  SettingsLines lines(reader);
  std::size_t ignoredZones = 0, ignoredHolidays = 0, ignoredPhones = 0;
  while (const auto line = lines.Next()) {
    if (HasKeyword(*line, "UNITCHARGE")) {
      out.unitCharge = TextToInt(LineWord(*line, 2));
    } else if (HasKeyword(*line, "DEFMYZONE")) {
      out.defaultOwnZoneTariff =
          static_cast<std::uint8_t>(TextToInt(LineWord(*line, 2)));
    } else if (HasKeyword(*line, "DEFOTHERZONE")) {
      out.defaultOtherZoneTariff =
          static_cast<std::uint8_t>(TextToInt(LineWord(*line, 2)));
    } else if (HasKeyword(*line, "OVERLAY")) {
      out.overlay = TextToInt(LineWord(*line, 2));
    } else if (HasKeyword(*line, "ZONE")) {
      // Zone number 0 (or no number) leaves the block to the top level,
      // where its lines match nothing.
      if (TextToInt(LineWord(*line, 2)) == 0) continue;
      TariffZone* zone = nullptr;
      if (out.zones.size() < kMaxZones) {
        zone = &out.zones.emplace_back();
        zone->name = CutText(LineWord(*line, 3), kZoneNameLength);
      } else {
        ++ignoredZones;
      }
      ReadZoneBlock(lines, zone);
    } else if (HasKeyword(*line, "BEGIN HOLY")) {
      ReadEntryBlock(lines, "END HOLY", out.holidays, kMaxHolidays,
                     ignoredHolidays, [](const std::string&) { return false; },
                     MakeHoliday);
    } else if (HasKeyword(*line, "BEGIN PHONETABLE")) {
      ReadEntryBlock(
          lines, "END", out.phoneTable, kMaxPhoneEntries, ignoredPhones,
          [&console](const std::string& line) {
            return RefusePhoneLineWithoutPrefix(line, console);
          },
          [&console](const std::string& line) { return MakePhoneEntry(line, console); });
    }
  }
  ReportIgnored(console, ignoredZones, kMaxZones, "zones");
  ReportIgnored(console, ignoredHolidays, kMaxHolidays, "holidays");
  ReportIgnored(console, ignoredPhones, kMaxPhoneEntries, "phone entries");
}

MaybeRunEnd ReadTariffSettings(Os& os, const std::string& mailerDirectory,
                               TariffSettings& out) {
  const auto reader = os.files.OpenText(JoinPath(mailerDirectory, kTariffSettingsName));
  if (!reader) {
    WriteErrorLine(os.console, "Can't find VAMO.CFG in " + mailerDirectory);
    return RunEnd{1};
  }
  ParseTariffSettings(*reader, os.console, out);
  return std::nullopt;
}

}  // namespace vamo
