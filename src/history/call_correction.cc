#include "history/call_correction.h"

#include "history/history_files.h"
#include "history/history_lock.h"
#include "history/scan_journal.h"

namespace vamo {
namespace {

constexpr char kNotStored[] = "; the corrected address is not stored";

// The write itself, while the lock is held.
std::string WriteUnderLock(FileSystem& files, const std::string& path, std::uint64_t index,
                           const CallRecord& shown, const CallRecord& record) {
  const std::string cannot = "Can't write " + path + ": the corrected address is not stored";
  const std::string directory = DirectoryOf(path);
  if (const std::string journal = UnfinishedScanJournal(files, directory); !journal.empty())
    return "A scan of the history in " + (directory.empty() ? "/" : directory) +
           " did not end (" + journal + "); run vamop to finish it first" + kNotStored;
  OpenResult opened = files.Open(path, OpenMode::kReadWrite);
  if (!opened.file) return cannot;
  std::optional<std::uint64_t> count = WholeRecordCount(*opened.file, kCallRecordSize);
  if (!count) return cannot;
  if (index < *count) {
    const std::optional<CallRecord> there = ReadCallRecord(*opened.file, index);
    if (!there) return cannot;
    if (*there == shown) count.reset();
  }
  if (count) return path + " changed since the call was shown" + kNotStored;
  // The time as the system keeps it, to the nanosecond: through a
  // PackedDateTime it would come back rounded, or an hour off in the hour
  // that the end of daylight saving time repeats.
  const std::optional<FileTime> time = opened.file->ModifiedAt();
  if (!time || !WriteCallRecord(*opened.file, index, record) ||
      !opened.file->SetModifiedAt(*time))
    return cannot;
  return {};
}

}  // namespace

CallStored StoreCallRecord(FileSystem& files, const std::string& path, std::uint64_t index,
                           const CallRecord& shown, const CallRecord& record,
                           const LockWaiting& waiting) {
  const QuietLock lock = LockHistoryQuietly(files, DirectoryOf(path), waiting);
  if (lock.givenUp) return {.failure = {}, .givenUp = true};
  if (!lock.held) return {.failure = lock.failure + kNotStored, .givenUp = false};
  return {.failure = WriteUnderLock(files, path, index, shown, record), .givenUp = false};
}

}  // namespace vamo
