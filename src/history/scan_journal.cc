#include "history/scan_journal.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "history/byte_fields.h"
#include "history/calendar.h"
#include "history/call_record.h"
#include "history/day_record.h"
#include "history/history_files.h"
#include "history/resume_point.h"

namespace vamo {
namespace {

constexpr std::string_view kMagic = "VAMOJNL3";
constexpr std::string_view kPreviousMagic = "VAMOJNL2";  // no scan time
constexpr std::string_view kOlderMagic = "VAMOJNL1";
// How much later than the scan's beginning its last call may end: the
// minutes a long first scan takes while the mailer writes on, and the hour
// the clock is put forward for daylight saving time, with room to spare.
constexpr std::int64_t kScanTimeLeewaySeconds = 3 * 60 * 60;
constexpr std::size_t kMaxKept = kMostKeptBytes;
constexpr std::uint64_t kGuardBytes = 4096;

// What a scan may do to each file, for checking a journal's fields: the
// record size its appends and merges keep to, and how many bytes at the end
// it may write over.
struct FileRules {
  std::uint64_t recordSize;
  std::uint64_t keptRecords;  // whole records before a torn tail kept too
  std::size_t maxKept;
  bool mayShrink;  // a scan may cut the file below its length before
};
// Calls are only appended (over a torn tail).
constexpr FileRules kCallRules{kCallRecordSize, 0, kCallRecordSize - 1, false};
// The last two day records may be merged into, and the last one taken out
// (a day's portions moved to another key, see day_portions.h).
constexpr FileRules kDayRules{kDayRecordSize, 2, 3 * kDayRecordSize - 1, true};
// The resume point is rewritten whole.
constexpr FileRules kResumeRules{1, kMaxKept, kMaxKept, true};

std::string BareName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sums up to 4096 bytes just before keptFrom. A scan does not write there, so an interrupted one
// leaves the sum unchanged, and another sum means other records. With keptFrom 0 the sum is that
// of no bytes.
std::optional<std::uint64_t> GuardSum(RandomAccessFile& file, std::uint64_t keptFrom) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(keptFrom, kGuardBytes)));
  if (!ReadExactly(file, keptFrom - bytes.size(), bytes)) return std::nullopt;
  return Fnv1a(bytes);
}

std::optional<FileFault> Take(RandomAccessFile& file, const std::string& path,
                              const FileRules& rules, FileBefore& before) {
  const auto size = file.Size();
  const auto modified = file.ModifiedAt();
  const auto identity = file.Identity();
  if (!size || !modified || !identity) return FileFault{path, "read"};
  before.identity = *identity;
  before.length = *size;
  before.modified = *modified;
  // A torn tail is left out of the whole records but falls into the kept bytes. A day file of 130
  // bytes has 5 whole records of 24; two are kept, so keptFrom is 72 and kept holds 58 bytes. For
  // a call file nothing whole is kept, only the tail.
  const std::uint64_t whole = *size / rules.recordSize;
  before.keptFrom = (whole - std::min(whole, rules.keptRecords)) * rules.recordSize;
  before.kept.resize(static_cast<std::size_t>(*size - before.keptFrom));
  if (before.kept.size() > kMaxKept || !ReadExactly(file, before.keptFrom, before.kept))
    return FileFault{path, "read"};
  const auto guard = GuardSum(file, before.keptFrom);
  if (!guard) return FileFault{path, "read"};
  before.guardSum = *guard;
  return std::nullopt;
}

// Makes the missing history file at path empty, with the time of 1970, and
// on the disk. It is made under another name and renamed, so that it never
// shows under its own name with the present as its time: a crash before the
// journal is written would leave that behind as a resume mark, and the next
// scan would skip the whole log. A link whose target is missing (the sysop
// keeps the history elsewhere) is followed, as it always was.
std::optional<FileFault> MakeHistoryFile(FileSystem& files, const std::string& path) {
  const bool danglingLink = files.Open(path, OpenMode::kReadNoLink).error != FileError::kNotFound;
  const std::string made = danglingLink ? path : MadeHistoryFileName(path);
  if (!danglingLink) (void)files.Delete(made);  // one a crash left behind
  OpenResult opened =
      files.Open(made, danglingLink ? OpenMode::kReadWriteCreate : OpenMode::kCreateNew);
  if (!opened.file) return FileFault{made, "create", FileErrorText(opened)};
  const bool saved = opened.file->SetModifiedAt(FileTime{}) && opened.file->Sync();
  opened.file.reset();
  if (!saved || (!danglingLink && !files.Rename(made, path))) {
    (void)files.Delete(made);
    return FileFault{path, "create"};
  }
  return std::nullopt;
}

// A history file: taken as it is, or made empty when it is missing.
std::optional<FileFault> TakeHistoryFile(FileSystem& files, const std::string& path,
                                         const FileRules& rules, FileBefore& before) {
  before = FileBefore{};
  OpenResult opened = files.Open(path, OpenMode::kRead);
  before.state = FileState::kThere;
  if (!opened.file) {
    if (opened.error != FileError::kNotFound) return FileFault{path, "open", FileErrorText(opened)};
    if (auto fault = MakeHistoryFile(files, path)) return fault;
    opened = files.Open(path, OpenMode::kRead);
    if (!opened.file) return FileFault{path, "open", FileErrorText(opened)};
    before.state = FileState::kMade;
  }
  return Take(*opened.file, path, rules, before);
}

void Put(FieldWriter& out, const FileBefore& before) {
  out.U8(static_cast<std::uint8_t>(before.state));
  out.U64(before.identity.device);
  out.U64(before.identity.inode);
  out.U64(before.length);
  out.U64(static_cast<std::uint64_t>(before.modified.seconds));
  out.U32(before.modified.nanoseconds);
  out.U64(before.keptFrom);
  out.Counted(before.kept);
  out.U64(before.guardSum);
}

FileBefore Get(FieldReader& in) {
  FileBefore before;
  before.state = static_cast<FileState>(in.U8());
  before.identity.device = in.U64();
  before.identity.inode = in.U64();
  before.length = in.U64();
  before.modified.seconds = static_cast<std::int64_t>(in.U64());
  before.modified.nanoseconds = in.U32();
  before.keptFrom = in.U64();
  before.kept = in.Counted(kMaxKept);
  before.guardSum = in.U64();
  return before;
}

// The fields of one file agree with each other and with what a scan keeps.
bool Sound(const FileBefore& before, const FileRules& rules) {
  switch (before.state) {
    case FileState::kMissing:
    case FileState::kMade:
      return before.length == 0 && before.keptFrom == 0 && before.kept.empty();
    case FileState::kThere:
      // Comes first, so that the unsigned subtraction after it cannot wrap. The size test then
      // ensures that writing kept at keptFrom ends exactly at the old length.
      return before.keptFrom <= before.length &&
             before.length - before.keptFrom == before.kept.size() &&
             before.kept.size() <= rules.maxKept && before.keptFrom % rules.recordSize == 0 &&
             before.modified.nanoseconds < 1000000000u;
  }
  return false;
}

std::optional<FileFault> Restore(FileSystem& files, const std::string& path,
                                 const FileBefore& before) {
  if (before.state != FileState::kThere) {
    OpenResult opened = files.Open(path, OpenMode::kRead);
    if (!opened.file && opened.error == FileError::kNotFound) return std::nullopt;
    opened.file.reset();
    if (!files.DeleteKeepingLink(path)) return FileFault{path, "delete"};
    return std::nullopt;
  }
  OpenResult opened = files.Open(path, OpenMode::kReadWrite);
  if (!opened.file) return FileFault{path, "open", FileErrorText(opened)};
  RandomAccessFile& file = *opened.file;
  if (!file.WriteAt(before.keptFrom, before.kept))
    return FileFault{path, "write", file.FailureReason()};
  if (!file.Truncate(before.length)) return FileFault{path, "cut", file.FailureReason()};
  // Written last: every write above moved the time to the present.
  if (!file.SetModifiedAt(before.modified))
    return FileFault{path, "set the time stamp of", file.FailureReason()};
  if (!file.Sync()) return FileFault{path, "save", file.FailureReason()};
  return std::nullopt;
}

// The resume point is the scan's own file: put back as a new file, never
// through a link.
std::optional<FileFault> RestoreResumePoint(FileSystem& files, const std::string& path,
                                            const FileBefore& before) {
  OpenResult opened = files.Open(path, OpenMode::kReadNoLink);
  const bool there = opened.file != nullptr;
  opened.file.reset();
  if (there && !files.Delete(path)) return FileFault{path, "delete"};
  if (before.state != FileState::kThere) return std::nullopt;
  opened = files.Open(path, OpenMode::kCreateNew);
  if (!opened.file) return FileFault{path, "create", FileErrorText(opened)};
  RandomAccessFile& file = *opened.file;
  if (!file.WriteAt(0, before.kept)) return FileFault{path, "write", file.FailureReason()};
  if (!file.SetModifiedAt(before.modified))
    return FileFault{path, "set the time stamp of", file.FailureReason()};
  if (!file.Sync()) return FileFault{path, "save", file.FailureReason()};
  return std::nullopt;
}

// Whether the history file at path is the one the journal guards, as the
// scan could have left it.
JournalFit CheckFileFits(FileSystem& files, const std::string& path, const FileBefore& before,
                         const FileRules& rules) {
  JournalFit fit;
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) {
    if (opened.error != FileError::kNotFound) {
      fit.fault = FileFault{path, "open", FileErrorText(opened)};
    } else if (before.state == FileState::kThere) {
      fit.misfit = BareName(path) + " is gone";
    }
    return fit;
  }
  RandomAccessFile& file = *opened.file;
  const auto identity = file.Identity();
  const auto size = file.Size();
  if (!identity || !size) {
    fit.fault = FileFault{path, "read"};
    return fit;
  }
  if (before.state == FileState::kMissing || *identity != before.identity) {
    fit.misfit = BareName(path) + " is not the file it was written for";
    return fit;
  }
  if (before.state == FileState::kMade) return fit;
  if (*size < (rules.mayShrink ? before.keptFrom : before.length)) {
    fit.misfit = BareName(path) + " is shorter than before the scan";
    return fit;
  }
  const auto guard = GuardSum(file, before.keptFrom);
  if (!guard) {
    fit.fault = FileFault{path, "read"};
  } else if (*guard != before.guardSum) {
    fit.misfit = BareName(path) + " holds other records than before the scan";
  }
  return fit;
}

// Whether the call file at path holds, behind what it held before the scan,
// a call that ended too long after the scan began for the scan to write it.
JournalFit CheckCallsFitScanTime(FileSystem& files, const std::string& path,
                                 const FileBefore& before, PackedDateTime scanTime) {
  JournalFit fit;
  if (scanTime == 0) return fit;
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) return fit;  // said by CheckFileFits
  const auto count = WholeRecordCount(*opened.file, kCallRecordSize);
  if (!count) {
    fit.fault = FileFault{path, "read"};
    return fit;
  }
  if (*count <= before.length / kCallRecordSize) return fit;
  const auto last = ReadCallRecord(*opened.file, *count - 1);
  if (!last) {
    fit.fault = FileFault{path, "read"};
  } else if (SecondsOnOneScale(last->endTime) >
             SecondsOnOneScale(scanTime) + kScanTimeLeewaySeconds) {
    fit.misfit = BareName(path) + " holds calls of later scans";
  }
  return fit;
}

}  // namespace

std::string FileFaultLine(const FileFault& fault) {
  return "Can't " + fault.what + " " + fault.path + (fault.reason.empty() ? "" : ": " + fault.reason);
}

FileFault UnopenableFault(FileSystem& files, const std::string& path, const std::string& what) {
  const OpenResult opened = files.Open(path, OpenMode::kRead);
  return FileFault{path, what, opened.file ? std::string() : FileErrorText(opened)};
}

std::optional<FileFault> TakeJournal(FileSystem& files, const ScanFiles& paths,
                                     ScanJournal& journal) {
  if (auto fault = TakeHistoryFile(files, paths.inbound, kCallRules, journal.inbound))
    return fault;
  if (auto fault = TakeHistoryFile(files, paths.outbound, kCallRules, journal.outbound))
    return fault;
  if (auto fault = TakeHistoryFile(files, paths.days, kDayRules, journal.days)) return fault;
  journal.resumePoint = FileBefore{};
  OpenResult point = files.Open(paths.resumePoint, OpenMode::kReadNoLink);
  if (!point.file) {
    if (point.error == FileError::kNotFound) return std::nullopt;
    return FileFault{paths.resumePoint, "open", FileErrorText(point)};
  }
  journal.resumePoint.state = FileState::kThere;
  return Take(*point.file, paths.resumePoint, kResumeRules, journal.resumePoint);
}

std::vector<std::uint8_t> EncodeScanJournal(const ScanJournal& journal) {
  FieldWriter out;
  out.Tag(kMagic);
  for (const FileBefore* before :
       {&journal.inbound, &journal.outbound, &journal.days, &journal.resumePoint})
    Put(out, *before);
  out.U32(journal.scanTime);
  return out.Sealed();
}

std::optional<ScanJournal> DecodeScanJournal(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  const bool timed = in.Tag(kMagic);
  if (!timed) {
    in = FieldReader(bytes);
    if (!in.Tag(kPreviousMagic)) return std::nullopt;
  }
  ScanJournal journal;
  for (FileBefore* before :
       {&journal.inbound, &journal.outbound, &journal.days, &journal.resumePoint})
    *before = Get(in);
  if (timed) journal.scanTime = in.U32();
  if (!in.Whole()) return std::nullopt;
  if (!Sound(journal.inbound, kCallRules) || !Sound(journal.outbound, kCallRules) ||
      !Sound(journal.days, kDayRules) || !Sound(journal.resumePoint, kResumeRules) ||
      journal.resumePoint.state == FileState::kMade)
    return std::nullopt;
  return journal;
}

std::optional<FileFault> WriteScanJournal(FileSystem& files, const std::string& path,
                                          const ScanJournal& journal) {
  // Written whole under another name, then given its own: a journal found
  // under its name is always whole, so one that is not was damaged after.
  const std::string being = JournalBeingWrittenName(path);
  (void)files.Delete(being);  // one a crash left behind
  OpenResult opened = files.Open(being, OpenMode::kCreateNew);
  if (!opened.file) return FileFault{path, "create", FileErrorText(opened)};
  std::optional<FileFault> fault;
  if (!opened.file->WriteAt(0, EncodeScanJournal(journal)))
    fault = FileFault{path, "write", opened.file->FailureReason()};
  else if (!opened.file->Sync())
    fault = FileFault{path, "save", opened.file->FailureReason()};
  opened.file.reset();
  if (!fault && !files.Rename(being, path)) fault = FileFault{path, "create"};
  if (fault) {
    (void)files.Delete(being);
    return fault;
  }
  if (!files.SyncDirectoryOf(path)) return FileFault{path, "save"};
  return std::nullopt;
}

JournalFit CheckJournalFits(FileSystem& files, const ScanFiles& paths,
                            const ScanJournal& journal) {
  struct Guarded {
    const std::string& path;
    const FileBefore& before;
    const FileRules& rules;
  };
  for (const Guarded& file : {Guarded{paths.inbound, journal.inbound, kCallRules},
                              Guarded{paths.outbound, journal.outbound, kCallRules},
                              Guarded{paths.days, journal.days, kDayRules}}) {
    JournalFit fit = CheckFileFits(files, file.path, file.before, file.rules);
    if (fit.fault || !fit.misfit.empty()) return fit;
  }
  for (const auto& [path, before] : {std::pair{&paths.inbound, &journal.inbound},
                                     std::pair{&paths.outbound, &journal.outbound}}) {
    JournalFit fit = CheckCallsFitScanTime(files, *path, *before, journal.scanTime);
    if (fit.fault || !fit.misfit.empty()) return fit;
  }
  return {};
}

std::optional<FileFault> RollBack(FileSystem& files, const ScanFiles& paths,
                                  const ScanJournal& journal) {
  // The journal goes last. When a step fails or the run stops midway it is still there, and the
  // next run can do all the steps again, as each gives the same result when repeated.
  if (auto fault = Restore(files, paths.inbound, journal.inbound)) return fault;
  if (auto fault = Restore(files, paths.outbound, journal.outbound)) return fault;
  if (auto fault = Restore(files, paths.days, journal.days)) return fault;
  if (auto fault = RestoreResumePoint(files, paths.resumePoint, journal.resumePoint))
    return fault;
  return EndScanJournal(files, paths.journal);
}

void DeleteMadeHistoryFiles(FileSystem& files, const ScanFiles& paths,
                            const ScanJournal& journal) {
  for (const auto& [path, before] :
       {std::pair{&paths.inbound, &journal.inbound}, std::pair{&paths.outbound, &journal.outbound},
        std::pair{&paths.days, &journal.days}}) {
    if (before->state != FileState::kMade) continue;
    const auto facts = files.Examine(*path);
    if (facts && !facts->link) (void)files.Delete(*path);
  }
}

std::optional<FileFault> EndScanJournal(FileSystem& files, const std::string& path) {
  if (!files.Delete(path)) {
    OpenResult opened = files.Open(path, OpenMode::kReadNoLink);
    if (opened.file || opened.error != FileError::kNotFound)
      return FileFault{path, "delete"};
  }
  return std::nullopt;
}

std::string WhyNoJournal(std::span<const std::uint8_t> bytes, bool cut) {
  if (cut || !SumHolds(bytes)) return "cut off or damaged";
  if (FieldReader(bytes).Tag(kOlderMagic))
    return "written by an older vamop that did not name its files";
  return "its fields are not those of a scan";
}

std::string UnfinishedScanJournal(FileSystem& files, const std::string& directory) {
  const std::string pattern = ScanKeepFileNames("*").journal;
  const std::string head = pattern.substr(0, pattern.find('*'));
  const std::string tail = pattern.substr(pattern.find('*') + 1);
  for (const std::string& name : files.ListDirectory(directory)) {
    if (name.size() < head.size() + tail.size() ||
        !EqualIgnoringAsciiCase(std::string_view(name).substr(0, head.size()), head) ||
        !EqualIgnoringAsciiCase(std::string_view(name).substr(name.size() - tail.size()), tail))
      continue;
    // Only a file counts: a directory of that name is no journal.
    const auto facts = files.Examine(JoinPath(directory, name));
    if (!facts || !facts->directory) return name;
  }
  return {};
}

std::string SetAsideName(const std::string& journalPath) {
  // JOURNAL.VAM becomes JOURNAL.OLD; a name in lower case, such as journal.vam, does not match and
  // becomes journal.vam.OLD.
  if (journalPath.size() >= 4 && journalPath.ends_with(".VAM"))
    return journalPath.substr(0, journalPath.size() - 4) + ".OLD";
  return journalPath + ".OLD";
}

// Appending keeps the name in the same directory, so the rename in MakeHistoryFile does not cross
// file systems.
std::string MadeHistoryFileName(const std::string& historyPath) { return historyPath + ".NEW"; }

std::string JournalBeingWrittenName(const std::string& journalPath) {
  return journalPath + ".NEW";
}

}  // namespace vamo
