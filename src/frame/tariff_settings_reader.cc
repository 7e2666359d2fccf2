#include "frame/tariff_settings_reader.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "base/nearest_word.h"
#include "frame/config_line.h"
#include "frame/line_rules.h"
#include "frame/mailer_directory.h"
#include "platform/unreadable_file.h"

namespace vamo {
namespace {

constexpr std::size_t kZoneNameLength = 20;
constexpr std::size_t kHolidayNameLength = 15;
constexpr std::size_t kPrefixLength = 10;
constexpr std::size_t kHoursPerDay = 24;

constexpr std::string_view kTopLevelKeywords[] = {
    "UNITCHARGE", "DEFMYZONE", "DEFOTHERZONE", "OVERLAY", "ZONE", "BEGIN HOLY",
    "BEGIN PHONETABLE", "BINKD", "NODELIST", "IPZONE"};

// Every word a line of the file may begin with, for naming the one a typo
// was meant to be.
constexpr std::string_view kLineWords[] = {
    "UNITCHARGE", "DEFMYZONE", "DEFOTHERZONE", "OVERLAY",  "ZONE",     "BEGIN",
    "END",        "HOLY",      "PHONETABLE",   "LOWCONNECT", "HIGHCONNECT", "SUNDAY",
    "MONDAY",     "TUESDAY",   "WEDNESDAY",    "THURSDAY", "FRIDAY",   "SATURDAY",
    "BINKD",      "NODELIST",  "IPZONE"};

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

bool IsTopLevelLine(std::string_view line) {
  for (std::string_view keyword : kTopLevelKeywords)
    if (HasKeyword(line, keyword)) return true;
  return false;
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

// A line that matched nothing: a typo in a keyword or a keyword moved out
// of the first column makes a value silently 0, so it is named.
void WarnUnmatched(const ConfigLines& lines, const ConfigLine& line, bool inZoneBlock) {
  if (IsBlank(line.text)) return;
  // A block's END line matches nothing on purpose.
  if (HasKeyword(line.text, "END")) return;
  if (line.text[0] == ' ') {
    lines.Warn(line, LineWord(line.written.substr(1), 1) +
                         " does not begin in the first column - line ignored");
  } else if (inZoneBlock && IsTopLevelLine(line.text)) {
    lines.Warn(line, ConfigLines::FirstWord(line) +
                         " inside a zone block (END ZONE missing?) - line ignored");
  } else {
    const std::string word = ConfigLines::FirstWord(line);
    const auto meant = NearestWord(word, kLineWords);
    lines.Warn(line, "unknown keyword " + word + " - line ignored" +
                         (meant ? "; did you mean " + std::string(*meant) + "?" : ""));
  }
}

// A zone without one of its unit lengths cannot price the calls that need
// it: each would be warned about as a node missing from the phone table,
// so the line that was left out is named once, at the zone's line.
void WarnMissingUnitLengths(const ConfigLines& lines, const ConfigLine& zoneLine,
                            bool low, bool high) {
  for (const auto& [given, keyword, when] :
       {std::tuple{low, "LOWCONNECT", "in cheap hours and on holidays"},
        std::tuple{high, "HIGHCONNECT", "in dear hours"}})
    if (!given)
      lines.Warn(zoneLine, "zone " + LineWord(zoneLine.written, 2) + " has no " + keyword +
                               " line - its calls " + when + " are charged one unit");
}

// Reads the lines of one zone block up to its END ZONE line (or the end of
// the file) into zone; a null zone reads the block and keeps nothing.
void ReadZoneBlock(ConfigLines& lines, const ConfigLine& zoneLine, TariffZone* zone) {
  bool low = false, high = false;
  while (const auto line = lines.Next()) {
    if (HasKeyword(line->text, "END ZONE")) break;
    if (zone == nullptr) continue;
    if (HasKeyword(line->text, "LOWCONNECT")) {
      zone->lowUnitLength = lines.Number(*line, 2, "LOWCONNECT");
      low = true;
    } else if (HasKeyword(line->text, "HIGHCONNECT")) {
      zone->highUnitLength = lines.Number(*line, 2, "HIGHCONNECT");
      high = true;
    } else if (const auto row = DayRow(line->text)) {
      // Only ever sets flags: several lines for one day add up their hours.
      // Only "-" means anything, so the hours may keep their letters.
      const std::string hours = lines.Cut(*line, LineWord(line->written, 2), kHoursPerDay,
                                          ConfigLines::FirstWord(*line));
      for (std::size_t hour = 0; hour < hours.size(); ++hour)
        if (hours[hour] != '-') zone->cheapHours[*row][hour] = 1;
    } else {
      WarnUnmatched(lines, *line, true);
    }
  }
  if (zone != nullptr) WarnMissingUnitLengths(lines, zoneLine, low, high);
}

// Reads the entry lines of a holiday or phone block up to its end line (or
// the end of the file); every line but a blank one, and one the block's
// check refuses, becomes one entry while the table has room, the rest are
// counted as ignored.
template <typename Entry, typename Refuses, typename MakeEntry>
void ReadEntryBlock(ConfigLines& lines, std::string_view endKeyword,
                    std::vector<Entry>& table, std::size_t limit,
                    std::size_t& ignored, Refuses refuses, MakeEntry makeEntry) {
  while (const auto line = lines.Next()) {
    if (HasKeyword(line->text, endKeyword)) return;
    // A blank phone line would make an empty prefix that matches every number.
    if (IsBlank(line->text)) continue;
    if (refuses(*line)) continue;
    if (table.size() >= limit) {
      ++ignored;
      continue;
    }
    table.push_back(makeEntry(*line));
  }
}

HolidayEntry MakeHoliday(const ConfigLines& lines, const ConfigLine& line) {
  HolidayEntry holiday;
  holiday.name = lines.Cut(line, LineWord(line.text, 1), kHolidayNameLength, "holiday name");
  holiday.day = lines.Number(line, 2, "holiday " + holiday.name + " day");
  holiday.month = lines.Number(line, 3, "holiday " + holiday.name + " month");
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
bool RefusePhoneLineWithoutPrefix(const ConfigLines& lines, const ConfigLine& line) {
  if (!LineWord(line.text, 1).empty()) return false;
  std::string shown = line.text;
  shown.pop_back();  // the blank the line rules append
  lines.Warn(line, "phone line \"" + shown + "\" has no prefix in the first column - ignored");
  return true;
}

PhonePrefixEntry MakePhoneEntry(const ConfigLines& lines, const ConfigLine& line,
                                Console& console) {
  PhonePrefixEntry entry;
  entry.prefix = lines.Cut(line, LineWord(line.text, 1), kPrefixLength, "phone prefix");
  entry.zone = static_cast<std::uint8_t>(lines.Number(line, 2, "phone " + entry.prefix + " zone", 8));
  // The entry stays in the table: the sysop is told, the run goes on.
  if (entry.zone == 0) ReportZeroZone(console, entry.prefix);
  return entry;
}

// A path as written: file names keep their letter case. A line without
// one is said; it leaves the value empty.
std::string PathWord(const ConfigLines& lines, const ConfigLine& line, std::string_view keyword,
                     std::string_view what) {
  std::string path = LineWord(line.written, 2);
  if (path.empty()) lines.Warn(line, std::string(keyword) + " without " + std::string(what));
  return path;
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
  ConfigLines lines(reader, kTariffSettingsName, console, true);
  std::size_t ignoredZones = 0, ignoredHolidays = 0, ignoredPhones = 0;
  // After a ZONE line that takes no zone, its block's lines are read as
  // top-level lines; they were named with that ZONE line already.
  bool inZoneNotTaken = false;
  while (const auto line = lines.Next()) {
    const std::string& text = line->text;
    if (HasKeyword(text, "UNITCHARGE")) {
      out.unitCharge = lines.Number(*line, 2, "UNITCHARGE");
      out.unitChargeGiven = true;
    } else if (HasKeyword(text, "DEFMYZONE")) {
      out.defaultOwnZoneTariff = static_cast<std::uint8_t>(lines.Number(*line, 2, "DEFMYZONE", 8));
    } else if (HasKeyword(text, "DEFOTHERZONE")) {
      out.defaultOtherZoneTariff =
          static_cast<std::uint8_t>(lines.Number(*line, 2, "DEFOTHERZONE", 8));
    } else if (HasKeyword(text, "OVERLAY")) {
      out.overlay = lines.Number(*line, 2, "OVERLAY");
    } else if (HasKeyword(text, "BINKD")) {
      out.binkdConfigPath = PathWord(lines, *line, "BINKD", "the path of binkd.cfg");
    } else if (HasKeyword(text, "IPZONE")) {
      out.internetZoneTariff = static_cast<std::uint8_t>(lines.Number(*line, 2, "IPZONE", 8));
    } else if (HasKeyword(text, "NODELIST")) {
      out.nodelistDirectory = PathWord(lines, *line, "NODELIST", "the nodelist's directory");
    } else if (HasKeyword(text, "ZONE")) {
      inZoneNotTaken = false;
      // Zone number 0 (or no number) leaves the block to the top level,
      // where its lines match nothing.
      if (TextToInt(LineWord(text, 2)) == 0) {
        lines.Warn(*line, "ZONE " + LineWord(line->written, 2) +
                              " is no zone number (1 to 65535) - zone block ignored");
        inZoneNotTaken = true;
        continue;
      }
      TariffZone* zone = nullptr;
      if (out.zones.size() < kMaxZones) {
        zone = &out.zones.emplace_back();
        zone->name = lines.Cut(*line, LineWord(text, 3), kZoneNameLength, "zone name");
      } else {
        ++ignoredZones;
      }
      ReadZoneBlock(lines, *line, zone);
    } else if (HasKeyword(text, "BEGIN HOLY")) {
      inZoneNotTaken = false;
      ReadEntryBlock(
          lines, "END HOLY", out.holidays, kMaxHolidays, ignoredHolidays,
          [](const ConfigLine&) { return false; },
          [&lines](const ConfigLine& line) { return MakeHoliday(lines, line); });
    } else if (HasKeyword(text, "BEGIN PHONETABLE")) {
      inZoneNotTaken = false;
      ReadEntryBlock(
          lines, "END", out.phoneTable, kMaxPhoneEntries, ignoredPhones,
          [&lines](const ConfigLine& line) { return RefusePhoneLineWithoutPrefix(lines, line); },
          [&](const ConfigLine& line) { return MakePhoneEntry(lines, line, console); });
    } else if (inZoneNotTaken) {
      if (HasKeyword(text, "END ZONE")) inZoneNotTaken = false;
    } else {
      WarnUnmatched(lines, *line, false);
    }
  }
  ReportIgnored(console, ignoredZones, kMaxZones, "zones");
  ReportIgnored(console, ignoredHolidays, kMaxHolidays, "holidays");
  ReportIgnored(console, ignoredPhones, kMaxPhoneEntries, "phone entries");
  if (out.internetZoneTariff > out.zones.size())
    WriteErrorLine(console, std::string(kTariffSettingsName) + ": IPZONE " +
                                std::to_string(out.internetZoneTariff) +
                                " names no zone - each binkd session is charged one unit");
}

MaybeRunEnd ReadTariffSettings(Os& os, const std::string& mailerDirectory,
                               TariffSettings& out) {
  const std::string path = JoinPath(mailerDirectory, kTariffSettingsName);
  const auto reader = os.files.OpenText(path);
  if (!reader) {
    SayUnreadable(os.files, os.console, path,
                  MissingInMailerDirectory(os.files, kTariffSettingsName, mailerDirectory));
    return RunEnd{1};
  }
  ParseTariffSettings(*reader, os.console, out);
  return std::nullopt;
}

}  // namespace vamo
