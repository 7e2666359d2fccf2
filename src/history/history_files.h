#pragma once
// The three history files of the mailer directory: inbound calls, outbound
// calls and day totals. Records are only ever appended or updated in place.
//
// A file whose size is not a multiple of its record size (a crash or a copy
// cut it short) holds a partial record at its end. Readers count whole
// records only, and appends go directly behind the last whole record, so the
// partial tail is overwritten and never shifts the records written later.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "history/call_record.h"
#include "history/day_record.h"
#include "platform/file_system.h"

namespace vamo {

// Bare file names, to be joined to the mailer directory.
struct HistoryNames {
  std::string inbound, outbound, days;
};

// Kept beside the history by the scan: where it stopped in the log, and
// what a scan in progress may have changed.
struct ScanKeepNames {
  std::string resumePoint, journal;
};

// SAVEIN.HIS, SAVEOUT.HIS and TRANSFER.HIS when the task text is empty or
// "0"; otherwise SAVEI/SAVEO/TRANS + task text + ".HIS", each cut to 40
// characters.
HistoryNames HistoryFileNames(const std::string& taskText);
// SCANPOS.VAM and SCANJRNL.VAM, or SCANP/SCANJ + task text + ".VAM", cut
// the same way.
ScanKeepNames ScanKeepFileNames(const std::string& taskText);

// Number of whole records of `recordSize` bytes in the file.
[[nodiscard]] std::optional<std::uint64_t> WholeRecordCount(RandomAccessFile& file,
                                              std::size_t recordSize);

// Record `index` (0-based); nullopt when it cannot be read whole.
[[nodiscard]] std::optional<CallRecord> ReadCallRecord(RandomAccessFile& file,
                                         std::uint64_t index);
[[nodiscard]] std::optional<DayRecord> ReadDayRecord(RandomAccessFile& file,
                                       std::uint64_t index);
[[nodiscard]] bool WriteCallRecord(RandomAccessFile& file, std::uint64_t index,
                     const CallRecord& record);

// A call file open for appending. Closing is destruction.
class CallFile {
 public:
  CallFile(std::unique_ptr<RandomAccessFile> file, std::uint64_t recordCount,
           bool created)
      : file_(std::move(file)), recordCount_(recordCount), created_(created) {}

  // True when opening had to create the file.
  bool created() const { return created_; }
  std::uint64_t recordCount() const { return recordCount_; }

  // Writes the record behind the last whole record.
  [[nodiscard]] bool Append(const CallRecord& record);
  // Writes the records behind the last whole record, in one write; nothing
  // is counted when the write fails.
  [[nodiscard]] bool Append(std::span<const CallRecord> records);
  // The same for records encoded already, a whole number of them.
  [[nodiscard]] bool AppendEncoded(std::span<const std::uint8_t> bytes);

  // The file's last-write date and time (the scanner's resume mark).
  [[nodiscard]] std::optional<PackedDateTime> Stamp() { return file_->Stamp(); }
  [[nodiscard]] bool SetStamp(PackedDateTime stamp) { return file_->SetStamp(stamp); }

 private:
  static constexpr std::size_t kWriteBackBytes = 1 << 20;

  std::unique_ptr<RandomAccessFile> file_;
  std::uint64_t recordCount_;
  bool created_;
  std::size_t bytesSinceWriteBack_ = 0;
};

// Opens the call file for reading and writing, creating it empty when it is
// missing; nullopt when it can be neither opened nor created, with the
// system's words for why in whyNot when given.
[[nodiscard]] std::optional<CallFile> OpenCallFile(FileSystem& files, const std::string& path,
                                                   std::string* whyNot = nullptr);

// Adds one day's totals to the day file (created when missing): merged into
// the last record when its day is the same in all 32 bits, else appended.
// False when the file could not be opened, read or written.
[[nodiscard]] bool AddDayTotals(FileSystem& files, const std::string& dayFilePath,
                  const DayRecord& totals);

}  // namespace vamo
