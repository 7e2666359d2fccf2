/*
 * Lays out a control block and numbered tree blocks in one zero-filled byte vector. The
 * constructor makes block 1 the root, Block fills a leaf or an inner block, and At and Entry give
 * pointers into the same bytes for later changes.
 */
#pragma once
// Hand-made NODEX.NDX images for the index search tests: blocks of 512
// bytes (block size 512), written field by field so a test can then damage
// exactly one of them.

#include <cstdint>
#include <vector>

#include "frame/node_address.h"
#include "nodelist/v7_format.h"

namespace vamo::testing {

struct IndexEntry {
  NodeAddress key;
  std::int32_t dataOffset = 0;
  std::int32_t child = 0;  // inner blocks only
  int keyLength = 0;       // 0: 6 for point 0, else 8
};

class IndexImage {
 public:
  explicit IndexImage(int blockCount) : bytes(blockCount * v7::kBlockBytes, 0) {
    Control(v7::kBlockBytes, 1);
  }

  void Control(std::uint16_t blockSize, std::int32_t root) {
    v7::PutU16(&bytes[v7::kControlBlockSize], blockSize);
    v7::PutI32(&bytes[v7::kControlRoot], root);
  }

  // firstChild -1 makes a leaf block.
  void Block(int n, std::int32_t firstChild, const std::vector<IndexEntry>& entries) {
    std::uint8_t* block = At(n);
    const bool leaf = firstChild == v7::kLeafMark;
    const std::size_t entryBytes = leaf ? v7::kLeafEntryBytes : v7::kInnerEntryBytes;
    v7::PutI32(block + v7::kBlockFirstChild, firstChild);
    v7::PutU16(block + v7::kBlockEntryCount, static_cast<std::uint16_t>(entries.size()));
    // Keys are packed behind the entry table, whose size depends on the kind of block. The caller
    // must keep table and keys together within one block, as nothing is checked here.
    std::size_t keyAt = v7::kBlockEntries + entries.size() * entryBytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const IndexEntry& e = entries[i];
      std::uint8_t* entry = block + v7::kBlockEntries + i * entryBytes;
      const int keyLength = e.keyLength ? e.keyLength : (e.key.point ? 8 : 6);
      v7::PutU16(entry + v7::kEntryKeyOffset, static_cast<std::uint16_t>(keyAt));
      v7::PutU16(entry + v7::kEntryKeyLength, static_cast<std::uint16_t>(keyLength));
      v7::PutI32(entry + v7::kEntryDataOffset, e.dataOffset);
      if (!leaf) v7::PutI32(entry + v7::kEntryChild, e.child);
      const std::uint16_t fields[4] = {e.key.zone, e.key.net, e.key.node, e.key.point};
      // A 6-byte key stops after zone, net and node and leaves the point out; an 8-byte key has
      // all four fields.
      for (int f = 0; f < 4 && f * 2 < keyLength; ++f)
        v7::PutU16(block + keyAt + f * 2, fields[f]);
      keyAt += static_cast<std::size_t>(keyLength);
    }
  }

  // The pointer goes stale when bytes is resized.
  std::uint8_t* At(int block) { return &bytes[block * v7::kBlockBytes]; }
  std::uint8_t* Entry(int block, int entry, bool leaf) {
    return At(block) + v7::kBlockEntries +
           entry * (leaf ? v7::kLeafEntryBytes : v7::kInnerEntryBytes);
  }

  std::vector<std::uint8_t> bytes;
};

}  // namespace vamo::testing
