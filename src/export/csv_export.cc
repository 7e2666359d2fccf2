/*
 * Turns the fixed-size binary records of a history file into CSV rows. ExportHistory picks the
 * record size and row writer for the kind; ExportRecords reads blocks of records, lets the row
 * writer append to one text buffer, and hands that buffer to the sink once it has reached its
 * nominal size. The row writers are chains of small functions that each write at a pointer and
 * return the new end. Some touch a few bytes beyond that end, so the buffer carries spare room.
 */
#include "export/csv_export.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "base/ascii_case.h"
#include "base/little_endian.h"

namespace vamo {
namespace {

// The four digits of every number below 10000, each in 8 bytes so that
// any 4 of them can be copied at once: numbers are written four digits at a
// time with hardly a branch, which keeps the export near the speed of
// reading the file.
constexpr auto kFourDigits = [] {
  // Entry i starts at byte 8 * i and its last four bytes stay zero. They are padding: a copy of 4
  // bytes that starts at the last digit, as Small does for 0 to 9, still ends within the entry.
  std::array<char, 10000 * 8> table{};
  for (int i = 0; i < 10000; ++i) {
    table[8 * i] = static_cast<char>('0' + i / 1000);
    table[8 * i + 1] = static_cast<char>('0' + i / 100 % 10);
    table[8 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    table[8 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return table;
}();

// Exactly four digits, with leading zeros.
inline char* Four(std::uint32_t value, char* out) {
  // value must be below 10000, or the index leaves the table.
  std::memcpy(out, &kFourDigits[8 * value], 4);
  return out + 4;
}

// The last two digits with a leading zero: 7 gives 07, and the remainder turns 123 into 23.
char* Two(unsigned value, char* out) {
  std::memcpy(out, &kFourDigits[8 * (value % 100) + 2], 2);
  return out + 2;
}

// A number below 10000 without leading zeros. Writes 4 bytes at out.
inline char* Small(std::uint32_t value, char* out) {
  // Counts the digits by adding comparisons: 57 gives 1 + 1 = 2, so the copy starts at offset 2 of
  // 0057. It puts down 57 and two padding bytes, which lie beyond the returned end and are
  // overwritten by the next write.
  const unsigned count = 1 + (value >= 10) + (value >= 100) + (value >= 1000);
  std::memcpy(out, &kFourDigits[8 * value + 4 - count], 4);
  return out + count;
}

// Writes up to 12 bytes at out.
inline char* Plain(std::uint32_t value, char* out) {
  if (value < 10000) return Small(value, out);
  // The inner call runs first, and its end is where the next group starts: 1234567 becomes
  // Small(123) followed by Four(4567). Only the leading group may drop its zeros.
  if (value < 100000000) return Four(value % 10000, Small(value / 10000, out));
  return Four(value % 10000, Four(value / 10000 % 10000, Small(value / 100000000, out)));
}

inline char* Plain(std::int32_t value, char* out) {
  if (value >= 0) return Plain(static_cast<std::uint32_t>(value), out);
  *out++ = '-';
  // Negates as unsigned, because the magnitude of -2147483648 does not fit in an int32.
  return Plain(0u - static_cast<std::uint32_t>(value), out);
}

// "YYYY-MM-DD", the fields as stored (a damaged record shows as it is).
char* Date(PackedDateTime packed, char* out) {
  // The year field has 7 bits, so at most 1980 + 127 = 2107 reaches Four.
  out = Four(1980 + (packed >> 25), out);
  *out++ = '-';
  out = Two((packed >> 21) & 15, out);
  *out++ = '-';
  return Two((packed >> 16) & 31, out);
}

// "YYYY-MM-DDTHH:MM:SS"
char* DateTime(PackedDateTime packed, char* out) {
  out = Date(packed, out);
  *out++ = 'T';
  out = Two((packed >> 11) & 31, out);
  *out++ = ':';
  out = Two((packed >> 5) & 63, out);
  *out++ = ':';
  // Seconds are stored in steps of two: 29 gives 58.
  return Two((packed & 31) * 2, out);
}

char* Comma(char* out) {
  *out = ',';
  return out + 1;
}

constexpr std::size_t kRecordsPerRead = 8192;
constexpr std::size_t kOutputBlock = 1 << 20;

}  // namespace

// The names stand in the order in which WriteCallRow and WriteDayRow put their fields; the two
// must change together.
std::string_view CsvHeader(HistoryKind kind) {
  if (kind == HistoryKind::kCalls)
    return "endTime,address,seconds,bytesReceived,bytesSent,cost,highCps,"
           "filesReceived,filesSent,task\r\n";
  return "day,inboundCalls,outboundCalls,humanCallers,filesReceived,filesSent,"
         "connects,bytesReceived,bytesSent\r\n";
}

char* WriteCallRow(std::span<const std::uint8_t, kCallRecordSize> record, char* out) {
  out = Comma(DateTime(LoadU32(record, 0), out));
  // The address fields are stored signed; as everywhere in the program they
  // read as 16-bit unsigned numbers.
  out = Plain(std::uint32_t{LoadU16(record, 4)}, out);
  *out++ = ':';
  out = Plain(std::uint32_t{LoadU16(record, 6)}, out);
  *out++ = '/';
  out = Plain(std::uint32_t{LoadU16(record, 8)}, out);
  *out++ = '.';
  out = Comma(Plain(LoadU16(record, 10), out));
  out = Comma(Plain(std::uint32_t{LoadU16(record, 12)}, out));
  out = Comma(Plain(LoadI32(record, 14), out));
  out = Comma(Plain(LoadI32(record, 18), out));
  // The cost is in hundredths: 1205 gives 12, the point, and 05 from Two.
  const std::uint32_t cost = LoadU16(record, 22);
  out = Plain(cost / 100, out);
  *out++ = '.';
  out = Comma(Two(cost % 100, out));
  out = Comma(Plain(std::uint32_t{LoadU16(record, 24)}, out));
  out = Comma(Plain(std::uint32_t{record[26]}, out));
  out = Comma(Plain(std::uint32_t{record[27]}, out));
  out = Plain(std::uint32_t{record[28]}, out);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

char* WriteDayRow(std::span<const std::uint8_t, kDayRecordSize> record, char* out) {
  out = Comma(Date(LoadU32(record, 0), out));
  // Six signed 16-bit counters, at offsets 4 to 14.
  for (std::size_t offset = 4; offset < 16; offset += 2)
    out = Comma(Plain(static_cast<std::int32_t>(LoadI16(record, offset)), out));
  out = Comma(Plain(LoadI32(record, 16), out));
  out = Plain(LoadI32(record, 20), out);
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

namespace {

// The rows of every whole record, a block of records at a time.
template <std::size_t kRecordSize, char* (*WriteRow)(std::span<const std::uint8_t, kRecordSize>, char*)>
ExportResult ExportRecords(RandomAccessFile& file, HistoryKind kind, TextSink& out) {
  ExportResult result;
  constexpr std::uint64_t recordSize = kRecordSize;
  const std::optional<std::uint64_t> size = file.Size();
  if (!size) {
    result.readFailed = true;
    return result;
  }
  // With day records of 24 bytes, a file of 50 bytes has 2 whole records and 2 torn bytes.
  const std::uint64_t records = *size / recordSize;
  result.tornBytes = *size % recordSize;
  if (!out.Write(CsvHeader(kind))) {
    result.writeFailed = true;
    return result;
  }

  std::vector<std::uint8_t> block(kRecordsPerRead * recordSize);
  // Not zeroed: every byte handed on is written first.
  const std::unique_ptr<char[]> textBlock(new char[kOutputBlock + kMaxCsvRowSize]);
  const std::span<char> text(textBlock.get(), kOutputBlock + kMaxCsvRowSize);
  // A row may begin just below textEnd, and the kMaxCsvRowSize bytes behind it hold the rest of
  // that row.
  char* const textEnd = text.data() + kOutputBlock;
  char* at = text.data();
  std::uint64_t next = 0;
  while (next < records) {
    const std::uint64_t wanted = std::min<std::uint64_t>(records - next, kRecordsPerRead);
    const auto read = file.ReadAt(next * recordSize,
                                  std::span(block.data(), wanted * recordSize));
    // A short read counts as failed, since Size promised these bytes. The break, unlike a return,
    // still lets the rows of earlier blocks be written below, and next counts just those.
    if (!read || *read != wanted * recordSize) {
      result.readFailed = true;
      break;
    }
    for (std::uint64_t i = 0; i < wanted; ++i) {
      const std::uint8_t* record = block.data() + i * recordSize;
      at = WriteRow(std::span<const std::uint8_t, kRecordSize>(record, kRecordSize), at);
      if (at >= textEnd) {
        if (!out.Write(std::string_view(text.data(), static_cast<std::size_t>(at - text.data())))) {
          result.writeFailed = true;
          return result;
        }
        at = text.data();
      }
    }
    next += wanted;
  }
  // Nothing is left when the file has no whole record or the last row has just emptied the buffer.
  if (at != text.data() &&
      !out.Write(std::string_view(text.data(), static_cast<std::size_t>(at - text.data())))) {
    result.writeFailed = true;
    return result;
  }
  result.records = next;
  return result;
}

}  // namespace

ExportResult ExportHistory(RandomAccessFile& file, HistoryKind kind, TextSink& out) {
  if (kind == HistoryKind::kCalls)
    return ExportRecords<kCallRecordSize, WriteCallRow>(file, kind, out);
  return ExportRecords<kDayRecordSize, WriteDayRow>(file, kind, out);
}

std::optional<HistoryKind> HistoryKindOfName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = AsciiUpperText(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  if (name.rfind("SAVE", 0) == 0) return HistoryKind::kCalls;
  if (name.rfind("TRANS", 0) == 0) return HistoryKind::kDays;
  return std::nullopt;
}

}  // namespace vamo
