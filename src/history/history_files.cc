/*
 * Names the history files, counts and reads their fixed-size records, and appends to them. A
 * record's offset is its index times the record size, with no header to skip, so a file's
 * whole-record count is also the index where its next record goes. CallFile is given that count
 * once, on opening, and keeps it in step with its own writes only, while AddDayTotals opens and
 * counts the day file afresh on each call.
 */
#include "history/history_files.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vamo {
namespace {

constexpr std::size_t kMaxNameLength = 40;

// The cut comes after the extension is on, so a long task text costs the end of the extension: 5 +
// 33 + 4 = 42 characters leave ".H" at the end.
std::string TaskName(const std::string& prefix, const std::string& taskText,
                     const char* extension = ".HIS") {
  std::string name = prefix + taskText + extension;
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

}  // namespace

// The fixed names begin with the same prefixes as the task names. The pattern SAVEI*.HIS, which
// kept_files.cc gets by passing "*" here, therefore matches SAVEIN.HIS too; a changed name has to
// keep to this.
HistoryNames HistoryFileNames(const std::string& taskText) {
  if (taskText.empty() || taskText == "0")
    return {"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"};
  return {TaskName("SAVEI", taskText), TaskName("SAVEO", taskText),
          TaskName("TRANS", taskText)};
}

ScanKeepNames ScanKeepFileNames(const std::string& taskText) {
  if (taskText.empty() || taskText == "0") return {"SCANPOS.VAM", "SCANJRNL.VAM"};
  return {TaskName("SCANP", taskText, ".VAM"), TaskName("SCANJ", taskText, ".VAM")};
}

std::optional<std::uint64_t> WholeRecordCount(RandomAccessFile& file,
                                              std::size_t recordSize) {
  const auto size = file.Size();
  // An unknown size is not the same as 0 records: a count of 0 would send the next append over the
  // first record.
  if (!size) return std::nullopt;
  return *size / recordSize;
}

std::optional<CallRecord> ReadCallRecord(RandomAccessFile& file,
                                         std::uint64_t index) {
  std::array<std::uint8_t, kCallRecordSize> bytes;
  if (!ReadExactly(file, index * kCallRecordSize, bytes)) return std::nullopt;
  return DecodeCallRecord(bytes);
}

std::optional<DayRecord> ReadDayRecord(RandomAccessFile& file,
                                       std::uint64_t index) {
  std::array<std::uint8_t, kDayRecordSize> bytes;
  if (!ReadExactly(file, index * kDayRecordSize, bytes)) return std::nullopt;
  return DecodeDayRecord(bytes);
}

bool WriteCallRecord(RandomAccessFile& file, std::uint64_t index,
                     const CallRecord& record) {
  return file.WriteAt(index * kCallRecordSize, EncodeCallRecord(record));
}

bool CallFile::Append(const CallRecord& record) {
  if (!WriteCallRecord(*file_, recordCount_, record)) return false;
  // Counted only after the write succeeded, so the append after a failed one starts at the same
  // offset.
  ++recordCount_;
  return true;
}

bool CallFile::Append(std::span<const CallRecord> records) {
  std::vector<std::uint8_t> bytes(records.size() * kCallRecordSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    EncodeCallRecordInto(records[i],
                         std::span(bytes).subspan(i * kCallRecordSize).first<kCallRecordSize>());
  return AppendEncoded(bytes);
}

bool CallFile::AppendEncoded(std::span<const std::uint8_t> bytes) {
  if (!file_->WriteAt(recordCount_ * kCallRecordSize, bytes)) return false;
  recordCount_ += bytes.size() / kCallRecordSize;
  // A first scan of years of calls writes megabytes that must be on the
  // disk before it ends; putting them there while the log is still read
  // keeps that final wait short.
  bytesSinceWriteBack_ += bytes.size();
  if (bytesSinceWriteBack_ >= kWriteBackBytes) {
    file_->StartWriteBack();
    bytesSinceWriteBack_ = 0;
  }
  return true;
}

std::optional<CallFile> OpenCallFile(FileSystem& files, const std::string& path,
                                     std::string* whyNot) {
  OpenResult opened = files.Open(path, OpenMode::kReadWriteCreate);
  if (!opened.file) {
    if (whyNot != nullptr) *whyNot = FileErrorText(opened);
    return std::nullopt;
  }
  const auto count = WholeRecordCount(*opened.file, kCallRecordSize);
  if (!count) return std::nullopt;
  return CallFile(std::move(opened.file), *count, opened.created);
}

bool AddDayTotals(FileSystem& files, const std::string& dayFilePath,
                  const DayRecord& totals) {
  OpenResult opened = files.Open(dayFilePath, OpenMode::kReadWriteCreate);
  if (!opened.file) return false;
  RandomAccessFile& file = *opened.file;
  const auto count = WholeRecordCount(file, kDayRecordSize);
  if (!count) return false;
  if (*count > 0) {
    // Only the last record is compared, so a day that comes back after another day gets a second
    // record. With 3 records the merge writes at byte 48 and the append at byte 72, over a partial
    // tail if there is one.
    const auto last = ReadDayRecord(file, *count - 1);
    if (!last) return false;
    if (last->day == totals.day)
      return file.WriteAt((*count - 1) * kDayRecordSize,
                          EncodeDayRecord(AddDayCounters(*last, totals)));
  }
  return file.WriteAt(*count * kDayRecordSize, EncodeDayRecord(totals));
}

}  // namespace vamo
