#pragma once
// Finding a node's record in NODEX.DAT through the B-tree of NODEX.NDX.
// The search reads the index through a narrow block source, so it runs the
// same over the file, over the whole index held in memory, and over bytes
// handed in by tests and the fuzzer.

#include <array>
#include <cstdint>
#include <span>

#include "frame/node_address.h"
#include "frame/run_end.h"
#include "nodelist/v7_format.h"
#include "platform/file_system.h"

namespace vamo {

class IndexBlockSource {
 public:
  virtual ~IndexBlockSource() = default;
  // The 512 index bytes starting at byteOffset, valid until the next call;
  // null when not all of them can be read.
  virtual const std::uint8_t* ReadBlock(std::uint64_t byteOffset) = 0;
};

// Serves blocks out of the whole index file held in memory.
class MemoryBlockSource : public IndexBlockSource {
 public:
  explicit MemoryBlockSource(std::span<const std::uint8_t> index)
      : index_(index) {}
  const std::uint8_t* ReadBlock(std::uint64_t byteOffset) override;

 private:
  std::span<const std::uint8_t> index_;
};

// Reads every block from the file when it is asked for.
class FileBlockSource : public IndexBlockSource {
 public:
  explicit FileBlockSource(RandomAccessFile& file) : file_(file) {}
  const std::uint8_t* ReadBlock(std::uint64_t byteOffset) override;

 private:
  RandomAccessFile& file_;
  std::array<std::uint8_t, v7::kBlockBytes> block_{};
};

inline constexpr std::int32_t kNodeNotFound = -1;

// No real nodelist needs more than a handful of levels; a deeper descent
// means the child pointers loop, and the search gives up with "not found".
inline constexpr int kMaxTreeDepth = 32;

struct NodeOffsetResult {
  // Byte offset of the record in NODEX.DAT, kNodeNotFound when the address
  // is not in the index or the tree on the way to it is damaged.
  std::int32_t offset = kNodeNotFound;
  // Exit code 1 when a block of the index cannot be read.
  MaybeRunEnd end;
};

[[nodiscard]] NodeOffsetResult FindNodeOffset(IndexBlockSource& source,
                                const NodeAddress& address);

}  // namespace vamo
