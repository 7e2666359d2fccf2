#pragma once
// The rollback journal of a scan (SCANJRNL.VAM, or SCANJ<task>.VAM), as
// databases keep one. Before a scan changes anything it writes down what it
// may change and puts that on the disk: which files it guards (device and
// inode), their lengths and last-write times, and the bytes a scan may write
// over (a torn last record; the last two day records, into which the day's
// totals may be merged; the resume point as a whole). Once every change of
// the scan is on the disk, the journal is deleted: that is the moment the
// scan counts as done. A run that finds a journal puts the files back as
// they were before that scan, and only then scans, so a scan killed at any
// moment loses and doubles nothing.
//
// A journal is rolled back only onto the files it was written for, as the
// interrupted scan could have left them: the same files (not a backup copied
// into their place, not files made afresh after deleting the history), at
// least as long as the bytes the scan never touches, and those bytes (up to
// 4 KB before the kept ones) unchanged; and only while the resume point is
// still the one it kept. Every field is checked before anything is written.
// A resume point written since that fits the history means the scan's
// changes are all there (or a journal from a backup came back after later
// scans): nothing is undone, the journal is deleted.
//
// A scan writes only calls that ended by the time it ran, which the journal
// keeps: a call file whose last call ended hours later holds later scans,
// and the journal came back from a backup. Rolled back, it would take those
// scans away (and the log they were read from may be rotated since).
//
// A journal that is not rolled back - it does not fit, is damaged, or was
// written by an older vamop, which did not say which files it guarded - is
// set aside under another name with one line, when the history is sound
// without it: its resume point fits it (a finished scan left it so, or a
// backup came back whole), or it holds nothing. Otherwise the history holds
// part of a scan that no journal can take back, and scanning on would lose
// or double its calls: the run says so in one line, changes nothing, and
// ends with code 1 until the files are put back.
//
// History files the journal finds missing are made empty before it is
// written (with a last-write time of 1970, so that a crash right after
// leaves no resume mark), so that it knows which files it made: a rollback
// deletes only those.
//
// File layout, little-endian: "VAMOJNL3", then for the inbound, outbound
// and day file and the resume point each: state u8 (0 missing, 1 there,
// 2 made by the scan), device u64, inode u64, length u64, last-write time
// (seconds u64, nanoseconds u32), kept-from u64, kept bytes (u32 length,
// bytes), guard sum u64 (FNV-1a of up to 4096 bytes before kept-from); the
// local date and time the scan began (packed u32); then the FNV-1a sum
// (u64) of everything before. "VAMOJNL2", written by older runs, has no
// date and time. A journal that is not whole
// was cut off while it was written (before the first change, so the history
// is as it was) or damaged since.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "frame/run_end.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

// The files of one scan.
struct ScanFiles {
  std::string inbound, outbound, days, resumePoint, journal;
};

// The most bytes a journal keeps of one file, and the most a whole journal
// holds.
inline constexpr std::size_t kMostKeptBytes = 4096;
inline constexpr std::uint64_t kMostJournalBytes = 8 * kMostKeptBytes;

enum class FileState : std::uint8_t { kMissing = 0, kThere = 1, kMade = 2 };

// One file as it was before the scan.
struct FileBefore {
  FileState state = FileState::kMissing;
  FileIdentity identity;
  std::uint64_t length = 0;
  FileTime modified;
  std::uint64_t keptFrom = 0;      // the kept bytes start here
  std::vector<std::uint8_t> kept;  // from keptFrom to the end
  std::uint64_t guardSum = 0;      // of the bytes just before keptFrom

  bool existed() const { return state == FileState::kThere; }

  friend bool operator==(const FileBefore&, const FileBefore&) = default;
};

struct ScanJournal {
  FileBefore inbound, outbound, days, resumePoint;
  // The local time the scan began; 0 when not known (an older layout).
  PackedDateTime scanTime = 0;

  friend bool operator==(const ScanJournal&, const ScanJournal&) = default;
};

// A change that could not be made, for the one line that tells the user:
// "Can't " + what + " " + path, and ": " + reason where the system gave one.
struct FileFault {
  std::string path;
  std::string what;  // e.g. "write", "set the time stamp of"
  std::string reason{};  // e.g. "Permission denied"
};

// The line of a fault: "Can't create /bink/SCANJRNL.VAM: Permission denied".
std::string FileFaultLine(const FileFault& fault);

// The fault of a file that is there but could not be taken as a history
// file, with the system's words for why it cannot be opened for reading.
FileFault UnopenableFault(FileSystem& files, const std::string& path, const std::string& what);

// How the files of the scan are now; history files that are missing are
// made empty first. A file that exists but cannot be read is a fault.
[[nodiscard]] std::optional<FileFault> TakeJournal(FileSystem& files,
                                                   const ScanFiles& paths,
                                                   ScanJournal& journal);

std::vector<std::uint8_t> EncodeScanJournal(const ScanJournal& journal);
// nullopt unless the bytes are a whole journal of this layout whose fields
// agree with each other.
std::optional<ScanJournal> DecodeScanJournal(std::span<const std::uint8_t> bytes);

// Writes the journal as a new file (never through a link) under
// JournalBeingWrittenName, puts it on the disk, then gives it its name.
[[nodiscard]] std::optional<FileFault> WriteScanJournal(FileSystem& files,
                                                        const std::string& path,
                                                        const ScanJournal& journal);

// Why the journal does not fit the files on the disk now, or nullopt when it
// may be rolled back onto them. A file that cannot be looked at is a fault.
struct JournalFit {
  std::optional<FileFault> fault;
  std::string misfit;  // empty: it fits
};
[[nodiscard]] JournalFit CheckJournalFits(FileSystem& files, const ScanFiles& paths,
                                          const ScanJournal& journal);

// Puts the files back as the journal says, on the disk, then deletes the
// journal. The journal must fit (CheckJournalFits). On a fault the journal
// stays, for the next run to try again.
[[nodiscard]] std::optional<FileFault> RollBack(FileSystem& files, const ScanFiles& paths,
                                                const ScanJournal& journal);

// Deletes the history files that TakeJournal made empty (not a link the
// sysop set up): a scan that could not write its journal leaves none behind.
void DeleteMadeHistoryFiles(FileSystem& files, const ScanFiles& paths,
                            const ScanJournal& journal);

// Deletes the journal: the scan's changes are done.
[[nodiscard]] std::optional<FileFault> EndScanJournal(FileSystem& files,
                                                      const std::string& path);

// Why the bytes of a journal file are no journal (DecodeScanJournal gave
// none), for the line that says so; cut: the file holds more than was read.
std::string WhyNoJournal(std::span<const std::uint8_t> bytes, bool cut);

// The bare name of a journal in directory that a scan (of any task) left
// behind, or empty when there is none: until a run of vamop has dealt with
// it, the history there may hold part of a scan.
std::string UnfinishedScanJournal(FileSystem& files, const std::string& directory);

// The name a journal that does not fit is set aside under: .VAM becomes .OLD.
std::string SetAsideName(const std::string& journalPath);

// The name a missing history file is made under before it takes its own.
std::string MadeHistoryFileName(const std::string& historyPath);
// The same for the journal.
std::string JournalBeingWrittenName(const std::string& journalPath);

}  // namespace vamo
