#include "history/scan_journal.h"

#include <algorithm>

#include "history/byte_fields.h"
#include "history/call_record.h"
#include "history/day_record.h"

namespace vamo {
namespace {

constexpr std::string_view kMagic = "VAMOJNL1";
constexpr std::size_t kMaxKept = 4096;

// keptRecords: how many whole records before a torn tail are kept too.
std::optional<FileFault> Take(FileSystem& files, const std::string& path,
                              std::size_t recordSize, std::uint64_t keptRecords,
                              FileBefore& before) {
  before = FileBefore{};
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) {
    if (opened.error == FileError::kNotFound) return std::nullopt;
    return FileFault{path, "open"};
  }
  const auto size = opened.file->Size();
  const auto stamp = opened.file->Stamp();
  if (!size || !stamp) return FileFault{path, "read"};
  before.existed = true;
  before.length = *size;
  before.stamp = *stamp;
  const std::uint64_t whole = *size / recordSize;
  before.keptFrom = (whole - std::min(whole, keptRecords)) * recordSize;
  before.kept.resize(static_cast<std::size_t>(*size - before.keptFrom));
  if (before.kept.size() > kMaxKept || !ReadExactly(*opened.file, before.keptFrom, before.kept))
    return FileFault{path, "read"};
  return std::nullopt;
}

void Put(FieldWriter& out, const FileBefore& before) {
  out.U8(before.existed ? 1 : 0);
  out.U64(before.length);
  out.U32(before.stamp);
  out.U64(before.keptFrom);
  out.Counted(before.kept);
}

FileBefore Get(FieldReader& in) {
  FileBefore before;
  before.existed = in.U8() != 0;
  before.length = in.U64();
  before.stamp = in.U32();
  before.keptFrom = in.U64();
  before.kept = in.Counted(kMaxKept);
  return before;
}

std::optional<FileFault> Restore(FileSystem& files, const std::string& path,
                                 const FileBefore& before) {
  if (!before.existed) {
    OpenResult opened = files.Open(path, OpenMode::kRead);
    if (!opened.file && opened.error == FileError::kNotFound) return std::nullopt;
    opened.file.reset();
    if (!files.Delete(path)) return FileFault{path, "delete"};
    return std::nullopt;
  }
  OpenResult opened = files.Open(path, OpenMode::kReadWriteCreate);
  if (!opened.file) return FileFault{path, "open"};
  RandomAccessFile& file = *opened.file;
  if (!file.WriteAt(before.keptFrom, before.kept)) return FileFault{path, "write"};
  if (!file.Truncate(before.length)) return FileFault{path, "cut"};
  // Written last: every write above moved the stamp to the present.
  if (!file.SetStamp(before.stamp)) return FileFault{path, "set the time stamp of"};
  if (!file.Sync()) return FileFault{path, "save"};
  return std::nullopt;
}

}  // namespace

std::optional<FileFault> TakeJournal(FileSystem& files, const ScanFiles& paths,
                                     ScanJournal& journal) {
  // Calls are only appended (over a torn tail); the last two day records
  // may be merged into (a day's portions moved to another key, see
  // day_portions.h); the resume point is rewritten whole.
  if (auto fault = Take(files, paths.inbound, kCallRecordSize, 0, journal.inbound)) return fault;
  if (auto fault = Take(files, paths.outbound, kCallRecordSize, 0, journal.outbound))
    return fault;
  if (auto fault = Take(files, paths.days, kDayRecordSize, 2, journal.days)) return fault;
  return Take(files, paths.resumePoint, 1, kMaxKept, journal.resumePoint);
}

std::vector<std::uint8_t> EncodeScanJournal(const ScanJournal& journal) {
  FieldWriter out;
  out.Tag(kMagic);
  for (const FileBefore* before :
       {&journal.inbound, &journal.outbound, &journal.days, &journal.resumePoint})
    Put(out, *before);
  return out.Sealed();
}

std::optional<ScanJournal> DecodeScanJournal(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  if (!in.Tag(kMagic)) return std::nullopt;
  ScanJournal journal;
  for (FileBefore* before :
       {&journal.inbound, &journal.outbound, &journal.days, &journal.resumePoint})
    *before = Get(in);
  if (!in.Whole()) return std::nullopt;
  return journal;
}

std::optional<FileFault> WriteScanJournal(FileSystem& files, const std::string& path,
                                          const ScanJournal& journal) {
  OpenResult opened = files.Open(path, OpenMode::kCreateReplace);
  if (!opened.file) return FileFault{path, "create"};
  if (!opened.file->WriteAt(0, EncodeScanJournal(journal)))
    return FileFault{path, "write"};
  if (!opened.file->Sync()) return FileFault{path, "save"};
  return std::nullopt;
}

std::optional<ScanJournal> ReadScanJournal(FileSystem& files, const std::string& path) {
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) return std::nullopt;
  const auto size = opened.file->Size();
  if (!size || *size > 8 * kMaxKept) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  if (!ReadExactly(*opened.file, 0, bytes)) return std::nullopt;
  return DecodeScanJournal(bytes);
}

std::optional<FileFault> RollBack(FileSystem& files, const ScanFiles& paths,
                                  const ScanJournal& journal) {
  if (auto fault = Restore(files, paths.inbound, journal.inbound)) return fault;
  if (auto fault = Restore(files, paths.outbound, journal.outbound)) return fault;
  if (auto fault = Restore(files, paths.days, journal.days)) return fault;
  if (auto fault = Restore(files, paths.resumePoint, journal.resumePoint)) return fault;
  return EndScanJournal(files, paths.journal);
}

std::optional<FileFault> EndScanJournal(FileSystem& files, const std::string& path) {
  if (!files.Delete(path)) {
    OpenResult opened = files.Open(path, OpenMode::kRead);
    if (opened.file || opened.error != FileError::kNotFound)
      return FileFault{path, "delete"};
  }
  return std::nullopt;
}

}  // namespace vamo
