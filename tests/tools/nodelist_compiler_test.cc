/*
 * Checks the nodelist compiler against the readers of its output: lists are parsed, compiled at
 * several block sizes, then looked up through the index search and decoded from their data
 * records. Three tests work on the sample text under examples, and one of them also compares the
 * compiled result with the stored index and data files byte for byte. The others use small
 * hand-made lists whose tree shape, key order or parsed addresses can be worked out on paper.
 */
#include "lib/nodelist_compiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "nodelist/index_search.h"
#include "nodelist/nodelist.h"
#include "platform/posix_file_system.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

// Climbs from tests/tools/ to the top directory by way of __FILE__, so moving this file to another
// depth breaks the path.
const std::string kSampleDirectory =
    (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
     "examples" / "NODELIST")
        .string();

std::string AddressOf(const NodeAddress& a) {
  return AddressText(a.zone, a.net, a.node, a.point);
}

// A missing sample is recorded as a failure and gives an empty text, so the calling test still
// runs on.
std::string ReadSampleText() {
  PosixFileSystem files;
  const auto reader = files.OpenText(JoinPath(kSampleDirectory, "NODELIST.TXT"));
  EXPECT_TRUE(reader) << kSampleDirectory;
  std::string text, line;
  while (reader && reader->ReadLine(line, 4096) != LineStatus::kEnd) text += line + "\n";
  return text;
}

// A file that cannot be opened gives no bytes, which the caller then sees as a mismatch with the
// compiled form.
std::vector<std::uint8_t> ReadSampleFile(const std::string& name) {
  PosixFileSystem files;
  const auto file = files.Open(JoinPath(kSampleDirectory, name), OpenMode::kRead).file;
  if (!file) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*file->Size()));
  EXPECT_TRUE(ReadExactly(*file, 0, bytes));
  return bytes;
}

// Every entry is found at its address and reads back as it was written.
void ExpectEveryEntryReadsBack(const std::vector<NodelistEntry>& entries,
                               const CompiledNodelist& compiled, const char* what) {
  // An ASSERT below leaves only this function; the calling test carries on with its next block
  // size.
  testing::FakeFileSystem files;
  files.PutBytes("NODEX.NDX", compiled.index);
  files.PutBytes("NODEX.DAT", compiled.data);
  testing::FakeConsole console;
  Nodelist nodelist;
  ASSERT_FALSE(OpenNodelist(files, console, "", nodelist));
  for (const NodelistEntry& entry : entries) {
    const NodeOffsetResult found = FindNodeOffset(nodelist, entry.address);
    ASSERT_GE(found.offset, 0) << what << " " << AddressOf(entry.address);
    const auto info = ReadNodeInfo(nodelist, found.offset);
    ASSERT_TRUE(info) << what << " " << AddressOf(entry.address);
    // The casts compare the address parts as unsigned 16-bit values, so that a zone such as 65535
    // matches even if it is read back as -1.
    EXPECT_EQ(static_cast<std::uint16_t>(info->zone), entry.address.zone);
    EXPECT_EQ(static_cast<std::uint16_t>(info->net), entry.address.net);
    EXPECT_EQ(static_cast<std::uint16_t>(info->node), entry.address.node);
    // The phone number is stored as written and only cut, while the three names come back as
    // PackableText leaves them.
    EXPECT_EQ(info->phoneNumber, entry.phoneNumber.substr(0, 39)) << AddressOf(entry.address);
    EXPECT_EQ(info->systemName, PackableText(entry.systemName)) << AddressOf(entry.address);
    EXPECT_EQ(info->sysopName, PackableText(entry.sysopName)) << AddressOf(entry.address);
    EXPECT_EQ(info->location, PackableText(entry.location)) << AddressOf(entry.address);
    // The record keeps the speed in units of 300, so this holds only for multiples of 300 up to
    // 76500: 9600 is stored as 32.
    EXPECT_EQ(info->baudByte * 300u, entry.baudRate) << AddressOf(entry.address);
  }
}

TEST(NodelistCompiler, TheSampleNodelistReadsBackNodeByNode) {
  const std::vector<NodelistEntry> entries = ParseNodelistText(ReadSampleText());
  ASSERT_GT(entries.size(), 300u);
  const CompiledNodelist compiled = CompileNodelist(entries, 20);
  // The stored index matches only at 20 entries per block, since another block size gives another
  // tree. Comparing inside EXPECT_TRUE keeps the bytes out of the failure message.
  EXPECT_TRUE(compiled.index == ReadSampleFile("NODEX.NDX"))
      << "examples/NODELIST/NODEX.NDX is not compiled from NODELIST.TXT";
  EXPECT_TRUE(compiled.data == ReadSampleFile("NODEX.DAT"))
      << "examples/NODELIST/NODEX.DAT is not compiled from NODELIST.TXT";
  ExpectEveryEntryReadsBack(entries, compiled, "20 per block:");
  // One entry per block gives the tallest tree, and the maximum checks that the fullest blocks
  // still hold all their keys.
  for (const int perBlock : {1, 2, 3, kMaxEntriesPerBlock})
    ExpectEveryEntryReadsBack(entries, CompileNodelist(entries, perBlock),
                              (std::to_string(perBlock) + " per block:").c_str());
}

TEST(NodelistCompiler, FilesReadWholeOrBlockByBlockGiveTheSameAnswers) {
  const std::vector<NodelistEntry> entries = ParseNodelistText(ReadSampleText());
  const CompiledNodelist compiled = CompileNodelist(entries, 4);
  testing::FakeFileSystem files;
  files.PutBytes("NODEX.NDX", compiled.index);
  files.PutBytes("NODEX.DAT", compiled.data);
  testing::FakeConsole console;
  // Both are opened from the same bytes, but the second only after the sizes are hidden, so the
  // order of the two opening calls matters.
  Nodelist inMemory, fromFiles;
  ASSERT_FALSE(OpenNodelist(files, console, "", inMemory));
  files.unknownSize = {"NODEX.NDX", "NODEX.DAT"};  // cannot be read whole
  ASSERT_FALSE(OpenNodelist(files, console, "", fromFiles));
  for (const NodelistEntry& e : entries) {
    // Point 7 of each node is asked for as well: where the list has no such point, both ways must
    // still give the same answer.
    for (const NodeAddress& a : {e.address, NodeAddress{e.address.zone, e.address.net,
                                                        e.address.node, 7}}) {
      const NodeOffsetResult memory = FindNodeOffset(inMemory, a);
      const NodeOffsetResult file = FindNodeOffset(fromFiles, a);
      ASSERT_EQ(memory.offset, file.offset) << AddressOf(a);
      ASSERT_EQ(memory.end.has_value(), file.end.has_value()) << AddressOf(a);
      EXPECT_EQ(ReadNodeInfo(inMemory, memory.offset), ReadNodeInfo(fromFiles, file.offset))
          << AddressOf(a);
    }
  }
}

TEST(NodelistCompiler, AddressesMissingFromTheListAreNotFound) {
  const std::vector<NodelistEntry> entries = ParseNodelistText(ReadSampleText());
  const CompiledNodelist compiled = CompileNodelist(entries, 3);
  // Searches the index bytes directly; no data file is needed to tell that an address is absent.
  MemoryBlockSource blocks(compiled.index);
  std::set<std::tuple<int, int, int, int>> listed;
  for (const NodelistEntry& e : entries)
    listed.insert({e.address.zone, e.address.net, e.address.node, e.address.point});
  int checked = 0;
  for (const NodelistEntry& e : entries) {
    // The neighbours differ from a listed address in the point, the node or the zone, so that the
    // search ends close to real keys as well as far from them.
    for (const NodeAddress& near :
         {NodeAddress{e.address.zone, e.address.net, e.address.node, 9},
          NodeAddress{e.address.zone, e.address.net, static_cast<std::uint16_t>(e.address.node + 1), 0},
          NodeAddress{static_cast<std::uint16_t>(e.address.zone + 10), e.address.net, e.address.node, 0}}) {
      // A neighbour can itself be listed, as node 11 is when both 10 and 11 exist, and then says
      // nothing about missing addresses.
      if (listed.count({near.zone, near.net, near.node, near.point})) continue;
      EXPECT_EQ(FindNodeOffset(blocks, near).offset, kNodeNotFound) << AddressOf(near);
      ++checked;
    }
  }
  // Guards against a test that passes because nearly every neighbour was skipped.
  EXPECT_GT(checked, 500);
}

TEST(NodelistCompiler, SmallListsStillGetInnerBlocks) {
  std::vector<NodelistEntry> entries;
  // At two entries per block the leaves hold nodes 1-2, 4-5 and 7, while 3 and 6 become the keys
  // of the root.
  for (std::uint16_t node = 1; node <= 7; ++node) entries.push_back({{2, 240, node, 0}});
  const CompiledNodelist compiled = CompileNodelist(entries, 2);
  const std::int32_t root = v7::GetI32(&compiled.index[v7::kControlRoot]);
  const std::uint8_t* rootBlock = &compiled.index[root * v7::kBlockBytes];
  EXPECT_NE(v7::GetI32(rootBlock), v7::kLeafMark);
  // 7 keys at 2 per block: the control block, two keys in the root over
  // three leaves.
  EXPECT_EQ(compiled.index.size(), (1 + 1 + 3) * v7::kBlockBytes);
  ExpectEveryEntryReadsBack(entries, compiled, "7 nodes");
}

TEST(NodelistCompiler, KeysSortAsSignedNumbers) {
  // As signed 16-bit numbers 65535 is -1 and 40000 is -25536, so zone 65535 comes first, net 40000
  // before net 1, and point 65535 before point 0.
  std::vector<NodelistEntry> entries = {
      {{2, 1, 1, 0}}, {{2, 40000, 1, 0}}, {{2, 500, 1, 0}}, {{2, 500, 1, 65535}},
      {{65535, 1, 1, 0}}, {{2, 500, 1, 3}}, {{2, 500, 1, 0}, "DUPLICATE"}};
  // The last entry repeats 2:500/1 and is left out of the expected ones: if it replaced the first,
  // the system name would read back as DUPLICATE instead of empty.
  for (const int perBlock : {1, 2, 5})
    ExpectEveryEntryReadsBack({entries.begin(), entries.end() - 1},
                              CompileNodelist(entries, perBlock),
                              (std::to_string(perBlock) + " per block:").c_str());
}

TEST(ParseNodelistText, KeywordsSetTheAddress) {
  // The Boss line falls out for having too few fields, the Unknown line for its keyword. HOLD
  // checks that case does not matter, and the lines ending in 9600 have exactly the seven fields
  // required.
  const std::vector<NodelistEntry> entries = ParseNodelistText(
      ";A comment\r\n"
      "Zone,2,Europe,Brussels,Ann_Admin,32-2-111111,9600,CM\r\n"
      "Region,24,Germany,Bonn,Rita_Region,49-228-1,9600,CM\r\n"
      "Host,240,Bonn_Net,Bonn,Hugo_Host,49-228-2,2400,CM\r\n"
      "Hub,10,Hub_BBS,Bonn,Hans_Hub,49-228-3,9600\r\n"
      ",11,Plain_BBS,Bonn,Paula_Plain,49-228-4,9600\r\n"
      "Point,1,My_Point,Bonn,Pete_Point,49-228-5,9600\r\n"
      "Pvt,12,Secret_BBS,Bonn,Sam_Secret,-Unpublished-,9600\r\n"
      "HOLD,13,Held_BBS,Bonn,Hilde_Hold,49-228-6,9600\r\n"
      "Down,14,Dead_BBS,Bonn,Dora_Down,49-228-7,9600\r\n"
      "Boss,2:240/11\r\n"
      "Unknown,15,Odd,Bonn,Otto,49-228-8,9600\r\n"
      "Host,241,Koeln_Net,Koeln,Karl_Koeln,49-221-1,9600\r\n");
  // Host 241 after node 14 must start again at node 0, and the point takes the node of the line
  // before it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"2:2/0.0", "ANN ADMIN"},     {"2:24/0.0", "RITA REGION"},
      {"2:240/0.0", "HUGO HOST"},   {"2:240/10.0", "HANS HUB"},
      {"2:240/11.0", "PAULA PLAIN"}, {"2:240/11.1", "PETE POINT"},
      {"2:240/12.0", "SAM SECRET"}, {"2:240/13.0", "HILDE HOLD"},
      {"2:240/14.0", "DORA DOWN"},  {"2:241/0.0", "KARL KOELN"}};
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(AddressOf(entries[i].address), expected[i].first) << i;
    EXPECT_EQ(PackableText(entries[i].sysopName), expected[i].second) << i;
  }
  EXPECT_EQ(entries[6].phoneNumber, "-Unpublished-");
  EXPECT_EQ(entries[2].baudRate, 2400u);
}

TEST(PackableText, CapitalsAndBlanksForTheRest) {
  // Each unpackable character becomes one blank, so " & " turns into three blanks; the apostrophe,
  // the hyphen and digits stay.
  EXPECT_EQ(PackableText("Mueller & Co. (o'Neill) 9-x"), "MUELLER   CO   O'NEILL  9-X");
  EXPECT_EQ(PackableText(std::string(50, 'a')), std::string(39, 'A'));
}

}  // namespace
}  // namespace vamo
