#include "nodelist/index_search.h"

namespace vamo {
namespace {

using namespace v7;

struct SearchKey {
  std::int16_t fields[4];  // zone, net, node, point
};

enum class KeyOrder { kSmaller, kEqual, kGreater, kDamaged };

// Orders the key of one entry against the search key, field by field as
// signed numbers. A key that does not lie within the block, or whose length
// is neither 6 nor 8, cannot be compared: the block is damaged.
KeyOrder CompareEntryKey(const std::uint8_t* block, const std::uint8_t* entry,
                         const SearchKey& wanted) {
  const std::size_t keyOffset = GetU16(entry + kEntryKeyOffset);
  const std::size_t keyLength = GetU16(entry + kEntryKeyLength);
  if (keyLength != kNodeKeyBytes && keyLength != kPointKeyBytes)
    return KeyOrder::kDamaged;
  if (keyOffset + keyLength > kBlockBytes) return KeyOrder::kDamaged;
  const std::uint8_t* key = block + keyOffset;
  for (std::size_t field = 0; field < 4; ++field) {
    const std::int16_t value =
        field * 2 < keyLength ? GetI16(key + field * 2) : std::int16_t{0};
    if (value < wanted.fields[field]) return KeyOrder::kSmaller;
    if (value > wanted.fields[field]) return KeyOrder::kGreater;
  }
  return KeyOrder::kEqual;
}

NodeOffsetResult Unreadable() { return {kNodeNotFound, RunEnd{1}}; }

}  // namespace

const std::uint8_t* MemoryBlockSource::ReadBlock(std::uint64_t byteOffset) {
  if (byteOffset > index_.size() || index_.size() - byteOffset < kBlockBytes)
    return nullptr;
  return index_.data() + byteOffset;
}

const std::uint8_t* FileBlockSource::ReadBlock(std::uint64_t byteOffset) {
  return ReadExactly(file_, byteOffset, block_) ? block_.data() : nullptr;
}

NodeOffsetResult FindNodeOffset(IndexBlockSource& source,
                                const NodeAddress& address) {
  const SearchKey wanted{{static_cast<std::int16_t>(address.zone),
                          static_cast<std::int16_t>(address.net),
                          static_cast<std::int16_t>(address.node),
                          static_cast<std::int16_t>(address.point)}};

  const std::uint8_t* control = source.ReadBlock(0);
  if (control == nullptr) return Unreadable();
  const std::uint64_t blockSize = GetU16(control + kControlBlockSize);
  if (blockSize == 0) return {};
  std::int32_t blockNumber = GetI32(control + kControlRoot);

  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    if (blockNumber < 0) return Unreadable();
    const std::uint8_t* block =
        source.ReadBlock(static_cast<std::uint64_t>(blockNumber) * blockSize);
    if (block == nullptr) return Unreadable();

    const std::int32_t firstChild = GetI32(block + kBlockFirstChild);
    const bool leaf = firstChild == kLeafMark;
    const int count = GetI16(block + kBlockEntryCount);
    if (count <= 0) return {};
    const std::size_t entryBytes = leaf ? kLeafEntryBytes : kInnerEntryBytes;
    // An entry table that runs past the block is damage, not a short list.
    if (kBlockEntries + static_cast<std::size_t>(count) * entryBytes >
        kBlockBytes)
      return {};

    int position = 0;
    for (; position < count; ++position) {
      const std::uint8_t* entry = block + kBlockEntries + position * entryBytes;
      const KeyOrder order = CompareEntryKey(block, entry, wanted);
      if (order == KeyOrder::kDamaged) return {};
      if (order == KeyOrder::kEqual) return {GetI32(entry + kEntryDataOffset), {}};
      // A leaf is compared entry by entry to its end; an inner block stops
      // at the first greater key and descends left of it.
      if (order == KeyOrder::kGreater && !leaf) break;
    }
    if (leaf) return {};
    blockNumber =
        position == 0
            ? firstChild
            : GetI32(block + kBlockEntries + (position - 1) * entryBytes +
                     kEntryChild);
  }
  return {};
}

}  // namespace vamo
