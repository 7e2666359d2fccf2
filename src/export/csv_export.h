#pragma once
// History files as CSV (RFC 4180), for spreadsheets and databases: a header
// row of the field names, then one row per record, every line ended by
// CR LF. Dates and times are ISO 8601 local time, the address is text
// ("2:240/5.0"), the cost is in currency units with two decimals; every other
// field is its plain number. No field holds a comma, a quote or a line end,
// so none is quoted.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "history/call_record.h"
#include "history/day_record.h"
#include "platform/file_system.h"

namespace vamo {

enum class HistoryKind { kCalls, kDays };

// Where the CSV text goes.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // False when the text could not be written.
  [[nodiscard]] virtual bool Write(std::string_view text) = 0;
  // Why the last Write failed, in the system's words; "write error" where
  // there are none.
  virtual std::string FailureReason() const { return "write error"; }
};

// Room for the longest row either kind can give (about 100 characters with
// its CR LF), and for the few bytes a number may write beyond its digits.
inline constexpr std::size_t kMaxCsvRowSize = 128;

// The header row with its CR LF.
std::string_view CsvHeader(HistoryKind kind);

// Writes the row of one record at out (room for kMaxCsvRowSize characters)
// and returns the end of what was written.
char* WriteCallRow(std::span<const std::uint8_t, kCallRecordSize> record, char* out);
char* WriteDayRow(std::span<const std::uint8_t, kDayRecordSize> record, char* out);

struct ExportResult {
  std::uint64_t records = 0;    // rows written
  std::uint64_t tornBytes = 0;  // bytes at the end that are no whole record
  bool readFailed = false;      // the rows written are not all of the file
  bool writeFailed = false;
};

// The header and a row for every whole record of file, in file order. A torn
// record at the end is left out and counted. Stops at the first failed read
// or write.
[[nodiscard]] ExportResult ExportHistory(RandomAccessFile& file, HistoryKind kind,
                                         TextSink& out);

// The kind a history file's name tells: SAVE... (SAVEIN.HIS, SAVEO2.HIS) is a
// call file, TRANS... a day file; any directory in front does not count.
std::optional<HistoryKind> HistoryKindOfName(std::string_view path);

}  // namespace vamo
