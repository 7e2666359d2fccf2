#pragma once
// The rollback journal of a scan (SCANJRNL.VAM, or SCANJ<task>.VAM), as
// databases keep one. Before a scan changes anything it writes down what it
// may change and puts that on the disk: the length and stamp of the three
// history files and of the resume point, and the bytes a scan may write
// over (a torn last record; the last two day records, into which the day's
// totals may be merged; the resume point as a whole). Once every change of
// the scan is on the disk, the journal is deleted: that is the moment the
// scan counts as done. A run that finds a journal puts the files back as
// they were before that scan, and only then scans, so a scan killed at any
// moment loses and doubles nothing.
//
// File layout, little-endian: "VAMOJNL1", then for the inbound, outbound
// and day file and the resume point each: existed u8, length u64, stamp
// u32, kept-from u64, kept bytes (u32 length, bytes); then the FNV-1a sum
// (u64) of everything before. A journal that is not whole was cut off while
// it was written, before the first change: it is ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "platform/file_system.h"

namespace vamo {

// The files of one scan.
struct ScanFiles {
  std::string inbound, outbound, days, resumePoint, journal;
};

// One file as it was before the scan.
struct FileBefore {
  bool existed = false;
  std::uint64_t length = 0;
  PackedDateTime stamp = 0;
  std::uint64_t keptFrom = 0;      // the kept bytes start here
  std::vector<std::uint8_t> kept;  // from keptFrom to the end

  friend bool operator==(const FileBefore&, const FileBefore&) = default;
};

struct ScanJournal {
  FileBefore inbound, outbound, days, resumePoint;

  friend bool operator==(const ScanJournal&, const ScanJournal&) = default;
};

// A change that could not be made, for the one line that tells the user:
// "Can't " + what + " " + path.
struct FileFault {
  std::string path;
  std::string what;  // e.g. "write", "set the time stamp of"
};

// How the files of the scan are now; a file that exists but cannot be read
// is a fault.
[[nodiscard]] std::optional<FileFault> TakeJournal(FileSystem& files,
                                                   const ScanFiles& paths,
                                                   ScanJournal& journal);

std::vector<std::uint8_t> EncodeScanJournal(const ScanJournal& journal);
std::optional<ScanJournal> DecodeScanJournal(std::span<const std::uint8_t> bytes);

// Writes the journal and puts it on the disk.
[[nodiscard]] std::optional<FileFault> WriteScanJournal(FileSystem& files,
                                                        const std::string& path,
                                                        const ScanJournal& journal);

// The journal a scan left behind; nullopt when there is none, or only one
// cut off before the scan changed anything.
std::optional<ScanJournal> ReadScanJournal(FileSystem& files, const std::string& path);

// Puts the files back as the journal says, on the disk, then deletes the
// journal. On a fault the journal stays, for the next run to try again.
[[nodiscard]] std::optional<FileFault> RollBack(FileSystem& files, const ScanFiles& paths,
                                                const ScanJournal& journal);

// Deletes the journal: the scan's changes are done.
[[nodiscard]] std::optional<FileFault> EndScanJournal(FileSystem& files,
                                                      const std::string& path);

}  // namespace vamo
