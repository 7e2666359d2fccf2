#include "nodelist/index_search.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "nodelist/index_image.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::IndexEntry;
using testing::IndexImage;
using v7::kLeafMark;

constexpr NodeAddress N(std::uint16_t node, std::uint16_t point = 0) {
  return {2, 240, node, point};
}

struct Outcome {
  std::int32_t offset;
  std::optional<int> exitCode;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "offset " << o.offset;
  if (o.exitCode) out << ", run ends with " << *o.exitCode;
  return out;
}

Outcome ToOutcome(const NodeOffsetResult& r) {
  return {r.offset, r.end ? std::optional<int>(r.end->exitCode) : std::nullopt};
}

// Searches the image from memory and from a file, one read per level; both
// must agree.
Outcome Search(const std::vector<std::uint8_t>& index, const NodeAddress& address) {
  MemoryBlockSource memory(index);
  const Outcome fromMemory = ToOutcome(FindNodeOffset(memory, address));
  testing::FakeFileSystem files;
  files.PutBytes("NODEX.NDX", index);
  auto file = files.Open("NODEX.NDX", OpenMode::kRead).file;
  FileBlockSource blocks(*file);
  const Outcome fromFile = ToOutcome(FindNodeOffset(blocks, address));
  EXPECT_EQ(fromMemory, fromFile) << "memory and file searches differ";
  return fromMemory;
}

// Root (block 1) with the keys 10 and 20 over three leaves. Every leaf also
// holds a decoy for a key that belongs to another leaf, so a wrong descent
// finds the decoy's offset instead of the right one.
IndexImage ThreeLeaves() {
  IndexImage image(5);
  image.Block(1, 2, {{N(10), 1000, 3}, {N(20), 2000, 4}});
  image.Block(2, kLeafMark, {{N(5), 500}, {N(25), 9025}});
  image.Block(3, kLeafMark, {{N(15), 1500}, {N(5), 9005}});
  image.Block(4, kLeafMark, {{N(25), 2500}, {N(15), 9015}});
  return image;
}

TEST(FindNodeOffset, DescendsByPosition) {
  const IndexImage image = ThreeLeaves();
  const struct {
    NodeAddress address;
    std::int32_t offset;
  } cases[] = {
      {N(5), 500},     // below every root key: the first child
      {N(15), 1500},   // between the keys: the child of the entry before
      {N(25), 2500},   // above every root key: the last entry's child
      {N(10), 1000},   // equal keys of the root
      {N(20), 2000},
      {N(12), -1},
      {N(30), -1},
      {N(5, 1), -1},   // a 6-byte key is the node itself, point 0
      {{1, 240, 5, 0}, -1},
      {{3, 240, 5, 0}, -1},
  };
  for (const auto& c : cases) {
    const NodeAddress& a = c.address;
    EXPECT_EQ(Search(image.bytes, a), (Outcome{c.offset, std::nullopt}))
        << a.zone << ":" << a.net << "/" << a.node << "." << a.point;
  }
}

TEST(FindNodeOffset, EqualKeyInAnInnerBlockEndsTheSearchThere) {
  // The children lead nowhere readable: descending would end the run.
  IndexImage image(2);
  image.Block(1, 99, {{N(10), 1000, 98}});
  EXPECT_EQ(Search(image.bytes, N(10)), (Outcome{1000, std::nullopt}));
  EXPECT_EQ(Search(image.bytes, N(5)), (Outcome{-1, 1}));
}

TEST(FindNodeOffset, SixAndEightByteKeys) {
  IndexImage image(2);
  image.Block(1, kLeafMark, {{N(5), 100}, {N(5, 1), 200}, {N(5, 2), 300}});
  const struct {
    NodeAddress address;
    std::int32_t offset;
  } cases[] = {{N(5), 100}, {N(5, 1), 200}, {N(5, 2), 300}, {N(5, 3), -1}, {N(6), -1}};
  for (const auto& c : cases)
    EXPECT_EQ(Search(image.bytes, c.address).offset, c.offset) << "point " << c.address.point;
}

TEST(FindNodeOffset, FieldsCompareAsSignedNumbers) {
  // Net 40000 is -25536 as a signed field and sorts before net 1.
  IndexImage image(2);
  image.Block(1, 3, {{{2, 1, 1, 0}, 100, 4}});
  image.bytes.resize(5 * 512);
  image.Block(3, kLeafMark, {{{2, 40000, 1, 0}, 400}});
  image.Block(4, kLeafMark, {{{2, 500, 1, 0}, 500}});
  EXPECT_EQ(Search(image.bytes, {2, 40000, 1, 0}).offset, 400);
  EXPECT_EQ(Search(image.bytes, {2, 500, 1, 0}).offset, 500);
}

TEST(FindNodeOffset, DamagedIndexes) {
  const struct {
    const char* name;
    std::function<void(IndexImage&)> damage;
    NodeAddress address;
    Outcome outcome;
  } cases[] = {
      {"block size 0 is an empty index", [](IndexImage& i) { i.Control(0, 1); },
       N(15), {-1, {}}},
      {"control block shorter than 512 bytes",
       [](IndexImage& i) { i.bytes.resize(100); }, N(15), {-1, 1}},
      {"root past the end of the file", [](IndexImage& i) { i.Control(512, 50); },
       N(15), {-1, 1}},
      {"negative root", [](IndexImage& i) { i.Control(512, -3); }, N(15), {-1, 1}},
      {"child past the end of the file",
       [](IndexImage& i) { v7::PutI32(i.Entry(1, 0, false) + 8, 7); }, N(15), {-1, 1}},
      {"negative child",
       [](IndexImage& i) { v7::PutI32(i.Entry(1, 0, false) + 8, -5); }, N(15), {-1, 1}},
      {"leaf cut short by the end of the file",
       [](IndexImage& i) { i.bytes.resize(4 * 512 + 300); }, N(25), {-1, 1}},
      {"block size smaller than the blocks: block 1 overlaps block 0",
       [](IndexImage& i) { i.Control(256, 1); }, N(15), {-1, {}}},
      {"child pointing back to the root",
       [](IndexImage& i) { v7::PutI32(i.At(1), 1); }, N(5), {-1, {}}},
      {"two blocks pointing at each other",
       [](IndexImage& i) {
         i.Block(2, 1, {{N(1), 1, 1}});
       },
       N(0), {-1, {}}},
      {"no entries in the root", [](IndexImage& i) { v7::PutU16(i.At(1) + 12, 0); },
       N(10), {-1, {}}},
      {"negative entry count",
       [](IndexImage& i) { v7::PutU16(i.At(1) + 12, 0xFFFF); }, N(10), {-1, {}}},
      {"no entries in a leaf", [](IndexImage& i) { v7::PutU16(i.At(3) + 12, 0); },
       N(15), {-1, {}}},
      {"leaf entry table runs past the block",
       [](IndexImage& i) { v7::PutU16(i.At(3) + 12, 63); }, N(15), {-1, {}}},
      {"inner entry table runs past the block",
       [](IndexImage& i) { v7::PutU16(i.At(1) + 12, 42); }, N(15), {-1, {}}},
      {"key offset outside the block",
       [](IndexImage& i) { v7::PutU16(i.Entry(1, 0, false), 510); }, N(15), {-1, {}}},
      {"key offset far outside the block",
       [](IndexImage& i) { v7::PutU16(i.Entry(1, 0, false), 0xFFFF); }, N(15), {-1, {}}},
      {"key of 7 bytes", [](IndexImage& i) { v7::PutU16(i.Entry(1, 0, false) + 2, 7); },
       N(15), {-1, {}}},
      {"key of 65535 bytes",
       [](IndexImage& i) { v7::PutU16(i.Entry(3, 0, true) + 2, 0xFFFF); }, N(15), {-1, {}}},
      {"a damaged key behind the greater one in an inner block is never read",
       [](IndexImage& i) { v7::PutU16(i.Entry(1, 1, false) + 2, 7); }, N(5), {500, {}}},
      {"a damaged key behind the wanted one in the leaf",
       [](IndexImage& i) { v7::PutU16(i.Entry(2, 1, true) + 2, 7); }, N(5), {500, {}}},
      {"the wanted key itself damaged in its leaf",
       [](IndexImage& i) { v7::PutU16(i.Entry(4, 0, true) + 2, 7); }, N(25), {-1, {}}},
  };
  for (const auto& c : cases) {
    IndexImage image = ThreeLeaves();
    c.damage(image);
    EXPECT_EQ(Search(image.bytes, c.address), c.outcome) << c.name;
  }
}

TEST(FindNodeOffset, DepthIsBounded) {
  // A chain of inner blocks, each leading on through its first child, ending
  // in a leaf: found while the leaf lies within the depth bound.
  for (const int innerBlocks : {kMaxTreeDepth - 1, kMaxTreeDepth}) {
    IndexImage image(innerBlocks + 2);
    for (int b = 1; b <= innerBlocks; ++b) image.Block(b, b + 1, {{{9, 9, 9, 0}, 9, 0}});
    image.Block(innerBlocks + 1, kLeafMark, {{{1, 1, 1, 0}, 77}});
    const std::int32_t expected = innerBlocks < kMaxTreeDepth ? 77 : -1;
    EXPECT_EQ(Search(image.bytes, {1, 1, 1, 0}), (Outcome{expected, std::nullopt}))
        << innerBlocks << " inner blocks";
  }
}

}  // namespace
}  // namespace vamo
