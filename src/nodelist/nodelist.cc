#include "nodelist/nodelist.h"

#include <algorithm>
#include <array>

namespace vamo {
namespace {

// Larger files are read block by block rather than held in memory.
constexpr std::uint64_t kMaxFileInMemory = 64u << 20;

// A block-read lookup costs a few small reads; reading both files of a
// nodelist of 50,000 nodes costs about as much as a thousand of those
// lookups. Each address is looked up once a run, so this many distinct
// addresses mean a scan large enough for the files to pay.
constexpr int kLookupsBeforeReadingWhole = 256;

bool ReadWhole(RandomAccessFile& file, std::vector<std::uint8_t>& bytes) {
  const auto size = file.Size();
  if (!size || *size > kMaxFileInMemory) return false;
  bytes.resize(static_cast<std::size_t>(*size));
  if (ReadExactly(file, 0, bytes)) return true;
  bytes.clear();
  return false;
}

}  // namespace

MaybeRunEnd OpenNodelist(FileSystem& files, Console& console,
                         const std::string& nodelistDirectory,
                         Nodelist& nodelist) {
  nodelist = Nodelist();
  auto data = files.Open(nodelistDirectory + kNodelistDataName, OpenMode::kRead);
  auto index = data.file ? files.Open(nodelistDirectory + kNodelistIndexName, OpenMode::kRead)
                         : OpenResult{};
  if (!data.file || !index.file) {
    // Which of the two files, and why: a missing file wants another NODELIST
    // line, an unreadable one other permissions.
    const bool dataFailed = !data.file;
    const std::string path = nodelistDirectory + (dataFailed ? "NODEX.DAT" : "NODEX.NDX");
    WriteErrorLine(console, "Can't open Version 7 nodelist in " +
                                files.FoundPath(nodelistDirectory));
    WriteErrorLine(console, files.FoundPath(path) + ": " +
                                FileErrorText(dataFailed ? data : index));
    // Without the nodelist no call can be priced: a run that cannot do its
    // job must not look like a good one to cron.
    return RunEnd{1};
  }
  // An index whose first blocks cannot be read would fail every lookup:
  // said now, before a scan records calls that it cannot price.
  FileBlockSource firstBlocks(*index.file);
  if (FindNodeOffset(firstBlocks, {}).end) {
    WriteErrorLine(console, "Can't read Version 7 nodelist in " +
                                files.FoundPath(nodelistDirectory));
    WriteErrorLine(console, files.FoundPath(nodelistDirectory + kNodelistIndexName) +
                                ": damaged or cut short");
    return RunEnd{1};
  }
  nodelist.indexFile_ = std::move(index.file);
  nodelist.dataFile_ = std::move(data.file);
  return std::nullopt;
}

void Nodelist::CountLookup() {
  if (loaded_ || !indexFile_) return;
  if (++lookups_ <= kLookupsBeforeReadingWhole) {
    if (!blocks_) blocks_ = std::make_unique<FileBlockSource>(*indexFile_);
    return;
  }
  loaded_ = true;
  if (ReadWhole(*indexFile_, index_)) blocks_ = std::make_unique<MemoryBlockSource>(index_);
  dataInMemory_ = ReadWhole(*dataFile_, data_);
}

NodeOffsetResult FindNodeOffset(Nodelist& nodelist, const NodeAddress& address) {
  nodelist.CountLookup();
  if (!nodelist.blocks_) return {};
  return FindNodeOffset(*nodelist.blocks_, address);
}

std::optional<std::span<const std::uint8_t>> Nodelist::RecordBytes(
    std::int32_t offset, std::array<std::uint8_t, v7::kRecordReadBytes>& buffer) {
  if (offset < 0 || !dataFile_) return std::nullopt;
  const auto start = static_cast<std::size_t>(offset);
  if (dataInMemory_) {
    const std::span<const std::uint8_t> data(data_);
    if (start >= data.size()) return std::nullopt;
    return data.subspan(start, std::min(v7::kRecordReadBytes, data.size() - start));
  }
  // The last record of the file is usually shorter than the bytes asked for.
  const auto got = dataFile_->ReadAt(start, buffer);
  if (!got) return std::nullopt;
  return std::span<const std::uint8_t>(buffer).first(*got);
}

std::optional<std::string> ReadNodePhone(Nodelist& nodelist, std::int32_t offset,
                                         std::size_t maxLength) {
  std::array<std::uint8_t, v7::kRecordReadBytes> buffer;
  const auto record = nodelist.RecordBytes(offset, buffer);
  if (!record) return std::nullopt;
  return DecodeNodePhone(*record, maxLength);
}

std::optional<NodeInfo> ReadNodeInfo(Nodelist& nodelist, std::int32_t offset) {
  std::array<std::uint8_t, v7::kRecordReadBytes> buffer;
  const auto record = nodelist.RecordBytes(offset, buffer);
  if (!record) return std::nullopt;
  return DecodeNodeRecord(*record);
}

}  // namespace vamo
