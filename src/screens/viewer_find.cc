/*
 * Turns a typed day into a packed date and finds records in a call file, using free functions that
 * share no state. ParseDayText cuts the text into numbers and leaves the calendar check to Day;
 * the 00:00 value it returns is what FirstCallFromDay compares with the DayKey of each probed
 * record. That search relies on the file's time order, while FindCall needs no order and reads
 * from the start, asking the caller's predicate about each record.
 */
#include "screens/viewer_find.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "history/call_record_stream.h"
#include "history/history_files.h"

namespace vamo {
namespace {

std::optional<int> Number(std::string_view text) {
  int value = 0;
  if (text.empty() || text.size() > 4) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1..99" still gives three parts and Number then refuses the middle one.
// The parts are views into text and are valid only as long as its characters.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::optional<PackedDateTime> Day(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1) return std::nullopt;
  const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > days) return std::nullopt;
  return PackDateTime(year, month, day, 0, 0, 0);
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a signed char above 7F would give.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::optional<PackedDateTime> ParseDayText(std::string_view text, const LocalDateTime& today) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  if (lower == "today") return Day(today.year, today.month, today.day);
  const std::vector<std::string_view> iso = Split(text, '-');
  if (iso.size() == 3) {
    const auto year = Number(iso[0]), month = Number(iso[1]), day = Number(iso[2]);
    if (!year || !month || !day || iso[0].size() != 4) return std::nullopt;
    return Day(*year, *month, *day);
  }
  const std::vector<std::string_view> dotted = Split(text, '.');
  if (dotted.size() != 3) return std::nullopt;
  const auto day = Number(dotted[0]), month = Number(dotted[1]), year = Number(dotted[2]);
  if (!day || !month || !year || dotted[0].size() > 2 || dotted[1].size() > 2) return std::nullopt;
  if (dotted[2].size() == 2) return Day(*year + (*year >= 80 ? 1900 : 2000), *month, *day);
  if (dotted[2].size() == 4) return Day(*year, *month, *day);
  return std::nullopt;
}

FoundRecord FirstCallFromDay(RandomAccessFile& file, std::int32_t lastRecord,
                             PackedDateTime day) {
  // The first record whose day is not before the day sought: every record
  // below `low` ended before it, `high` and every record above not.
  std::int32_t low = 0, high = lastRecord + 1;
  while (low < high) {
    // Written as a difference because low + high could overflow for large indexes.
    const std::int32_t middle = low + (high - low) / 2;
    const std::optional<CallRecord> record =
        ReadCallRecord(file, static_cast<std::uint64_t>(middle));
    if (!record) return {std::nullopt, true};
    if (DayKey(record->endTime) < day)
      low = middle + 1;
    else
      high = middle;
  }
  // Also covers an empty file: lastRecord -1 makes low and high both 0, so nothing is read.
  if (low > lastRecord) return {};
  return {low, false};
}

FoundRecord FindCall(RandomAccessFile& file, std::int32_t lastRecord, std::int32_t from,
                     bool forward, const std::function<bool(const CallRecord&)>& matches) {
  // With matches at 2, 5 and 9 and from 5, forward gives 9 and backward 2. From 9 forward wraps to
  // first, 2; from 2 backward wraps to last, 9.
  std::optional<std::int32_t> first, last, before, after;
  CallRecordStream stream(file);
  CallRecord record;
  for (std::int32_t index = 0; index <= lastRecord && stream.Next(record); ++index) {
    if (!matches(record)) continue;
    if (!first) first = index;
    last = index;
    if (index < from) before = index;
    if (index > from && !after) {
      after = index;
      if (forward) break;
    }
  }
  const std::optional<std::int32_t> found = forward ? (after ? after : first)
                                                    : (before ? before : last);
  // A read failure is reported only when there is no match to return.
  return {found, !found && stream.failed()};
}

bool IsAddressText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ':' || c == '/' || c == '.';
  });
}

bool NameContains(std::string_view name, std::string_view text) {
  // Needed for an empty name: std::search would return begin, which equals end there, and the
  // result would be false.
  if (text.empty()) return true;
  const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
  return std::search(name.begin(), name.end(), text.begin(), text.end(), same) != name.end();
}

}  // namespace vamo
