#pragma once
// The open Version 7 nodelist of a run: NODEX.NDX and NODEX.DAT, opened once
// at start and read only.
//
// The first lookups of a run read the index block by block (one read per
// tree level) and each record on its own, so a rescan that prices a few
// new calls reads a few kilobytes of a nodelist of megabytes. A run that
// goes on looking nodes up (a first scan of years of calls) then reads both
// files whole and serves the rest from memory. The files are read, not
// mapped: a nodelist compiler that rewrites them in place during a run
// would otherwise kill the run with SIGBUS in the middle of a scan. A file
// too large to hold stays with block reads. Both ways give the same answers.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nodelist/index_search.h"
#include "nodelist/node_record.h"
#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

// The nodelist's two files, named directly behind the nodelist directory.
inline constexpr char kNodelistIndexName[] = "NODEX.NDX";
inline constexpr char kNodelistDataName[] = "NODEX.DAT";

class Nodelist {
 public:
  Nodelist() = default;
  Nodelist(Nodelist&&) = default;
  Nodelist& operator=(Nodelist&&) = default;

  bool isOpen() const { return dataFile_ != nullptr; }

 private:
  friend MaybeRunEnd OpenNodelist(FileSystem&, Console&, const std::string&,
                                  Nodelist&);
  friend NodeOffsetResult FindNodeOffset(Nodelist&, const NodeAddress&);
  friend std::optional<NodeInfo> ReadNodeInfo(Nodelist&, std::int32_t);
  friend std::optional<std::string> ReadNodePhone(Nodelist&, std::int32_t, std::size_t);

  // The bytes of the record at offset, as far as they go but no more than a
  // record is read with: out of the data held in memory, or else read into
  // buffer. Nullopt when none can be read there.
  std::optional<std::span<const std::uint8_t>> RecordBytes(
      std::int32_t offset, std::array<std::uint8_t, v7::kRecordReadBytes>& buffer);

  // Counts a lookup; at the count where holding the files pays, reads
  // them into memory (once).
  void CountLookup();

  std::unique_ptr<RandomAccessFile> indexFile_;
  std::unique_ptr<RandomAccessFile> dataFile_;
  int lookups_ = 0;
  bool loaded_ = false;
  std::vector<std::uint8_t> index_;
  std::vector<std::uint8_t> data_;
  bool dataInMemory_ = false;
  std::unique_ptr<IndexBlockSource> blocks_;
};

// Opens nodelistDirectory + "NODEX.DAT" and nodelistDirectory + "NODEX.NDX"
// (the directory is used as written, so it normally ends in a separator).
// When either cannot be opened: "Can't open Version 7 nodelist in " + the
// directory, a line with the file and the reason, and the run ends with
// exit code 1.
[[nodiscard]] MaybeRunEnd OpenNodelist(FileSystem& files, Console& console,
                         const std::string& nodelistDirectory,
                         Nodelist& nodelist);

[[nodiscard]] NodeOffsetResult FindNodeOffset(Nodelist& nodelist, const NodeAddress& address);

// Nullopt when no record can be read at that offset.
[[nodiscard]] std::optional<NodeInfo> ReadNodeInfo(Nodelist& nodelist, std::int32_t offset);

// The phone number alone of the record at offset, its first maxLength
// characters, as ReadNodeInfo would give it: a scan prices each new address
// by it and needs no more of the record.
[[nodiscard]] std::optional<std::string> ReadNodePhone(Nodelist& nodelist, std::int32_t offset,
                                                       std::size_t maxLength);

}  // namespace vamo
