#include "nodelist/nodelist.h"

#include <array>

namespace vamo {
namespace {

// Larger files are read block by block rather than held in memory.
constexpr std::uint64_t kMaxFileInMemory = 64u << 20;

// Mapping costs next to nothing at open, and a run that looks up few nodes
// (or none, on a rescan) touches only the pages it needs; reading the files
// whole cost more than a whole rescan of a year's log.
bool HoldWhole(RandomAccessFile& file, std::vector<std::uint8_t>& copy,
               std::span<const std::uint8_t>& bytes) {
  const auto size = file.Size();
  if (!size || *size > kMaxFileInMemory) return false;
  if (const auto mapped = file.MapWhole(); mapped && mapped->size() == *size) {
    bytes = *mapped;
    return true;
  }
  copy.resize(static_cast<std::size_t>(*size));
  if (!ReadExactly(file, 0, copy)) {
    copy.clear();
    return false;
  }
  bytes = copy;
  return true;
}

}  // namespace

MaybeRunEnd OpenNodelist(FileSystem& files, Console& console,
                         const std::string& nodelistDirectory,
                         Nodelist& nodelist) {
  nodelist = Nodelist();
  auto data = files.Open(nodelistDirectory + "NODEX.DAT", OpenMode::kRead);
  auto index = data.file ? files.Open(nodelistDirectory + "NODEX.NDX", OpenMode::kRead)
                         : OpenResult{};
  if (!data.file || !index.file) {
    WriteLine(console, "Can't open Version 7 nodelist in " + nodelistDirectory);
    return RunEnd{0};
  }
  nodelist.indexFile_ = std::move(index.file);
  nodelist.dataFile_ = std::move(data.file);
  if (HoldWhole(*nodelist.indexFile_, nodelist.indexCopy_, nodelist.index_))
    nodelist.blocks_ = std::make_unique<MemoryBlockSource>(nodelist.index_);
  else
    nodelist.blocks_ = std::make_unique<FileBlockSource>(*nodelist.indexFile_);
  nodelist.dataInMemory_ =
      HoldWhole(*nodelist.dataFile_, nodelist.dataCopy_, nodelist.data_);
  return std::nullopt;
}

NodeOffsetResult FindNodeOffset(Nodelist& nodelist, const NodeAddress& address) {
  if (!nodelist.blocks_) return {};
  return FindNodeOffset(*nodelist.blocks_, address);
}

std::optional<NodeInfo> ReadNodeInfo(Nodelist& nodelist, std::int32_t offset) {
  if (offset < 0 || !nodelist.dataFile_) return std::nullopt;
  const auto start = static_cast<std::size_t>(offset);
  if (nodelist.dataInMemory_) {
    const std::span<const std::uint8_t> data = nodelist.data_;
    if (start >= data.size()) return std::nullopt;
    return DecodeNodeRecord(
        data.subspan(start, std::min(v7::kRecordReadBytes, data.size() - start)));
  }
  // The last record of the file is usually shorter than the bytes asked for.
  std::array<std::uint8_t, v7::kRecordReadBytes> record{};
  const auto got = nodelist.dataFile_->ReadAt(start, record);
  if (!got) return std::nullopt;
  return DecodeNodeRecord(std::span<const std::uint8_t>(record).first(*got));
}

}  // namespace vamo
