#pragma once
// The open Version 7 nodelist of a run: NODEX.NDX and NODEX.DAT, opened once
// at start and read only.
//
// Lookups are served from memory: both files are held whole from open on (a
// real nodelist is a few megabytes), mapped where the system allows and read
// otherwise, so a search costs no file reads. When a file cannot be held
// whole it is read block by block instead, one read per tree level; all ways
// give the same answers.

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

class Nodelist {
 public:
  Nodelist() = default;
  Nodelist(Nodelist&&) = default;
  Nodelist& operator=(Nodelist&&) = default;

  bool isOpen() const { return blocks_ != nullptr; }

 private:
  friend MaybeRunEnd OpenNodelist(FileSystem&, Console&, const std::string&,
                                  Nodelist&);
  friend NodeOffsetResult FindNodeOffset(Nodelist&, const NodeAddress&);
  friend std::optional<NodeInfo> ReadNodeInfo(Nodelist&, std::int32_t);

  std::unique_ptr<RandomAccessFile> indexFile_;
  std::unique_ptr<RandomAccessFile> dataFile_;
  // The files' bytes: mapped, or read into the copies.
  std::span<const std::uint8_t> index_;
  std::span<const std::uint8_t> data_;
  std::vector<std::uint8_t> indexCopy_;
  std::vector<std::uint8_t> dataCopy_;
  bool dataInMemory_ = false;
  std::unique_ptr<IndexBlockSource> blocks_;
};

// Opens nodelistDirectory + "NODEX.DAT" and nodelistDirectory + "NODEX.NDX"
// (the directory is used as written, so it normally ends in a separator).
// When either cannot be opened: "Can't open Version 7 nodelist in " + the
// directory, and the run ends with exit code 0.
MaybeRunEnd OpenNodelist(FileSystem& files, Console& console,
                         const std::string& nodelistDirectory,
                         Nodelist& nodelist);

NodeOffsetResult FindNodeOffset(Nodelist& nodelist, const NodeAddress& address);

// Nullopt when no record can be read at that offset.
std::optional<NodeInfo> ReadNodeInfo(Nodelist& nodelist, std::int32_t offset);

}  // namespace vamo
