#include "history/call_correction.h"

#include "history/history_files.h"
#include "history/history_lock.h"

namespace vamo {

std::string StoreCallRecord(FileSystem& files, const std::string& path, std::uint64_t index,
                            const CallRecord& record) {
  const std::string cannot = "Can't write " + path + ": the corrected address is not stored";
  QuietLock lock = LockHistoryQuietly(files, DirectoryOf(path));
  if (!lock.held) return lock.failure + "; the corrected address is not stored";
  OpenResult opened = files.Open(path, OpenMode::kReadWrite);
  if (!opened.file) return cannot;
  // The time as the system keeps it, to the nanosecond: through a
  // PackedDateTime it would come back rounded, or an hour off in the hour
  // that the end of daylight saving time repeats.
  const std::optional<FileTime> time = opened.file->ModifiedAt();
  if (!time || !WriteCallRecord(*opened.file, index, record) ||
      !opened.file->SetModifiedAt(*time))
    return cannot;
  return {};
}

}  // namespace vamo
