/*
 * Tests opening a compiled nodelist, made of an index and a data file, and looking nodes up
 * through it. The fixtures compile nodelist text in memory and put both files into a fake file
 * system. OpenNodelist must succeed first; FindNodeOffset then turns an address into an offset in
 * the data file, which ReadNodeInfo and ReadNodePhone take to fetch the record. Failures at
 * opening are checked by exit code and exact console text, and lookups by comparison with a direct
 * search of the compiled bytes.
 */
#include "nodelist/nodelist.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/nodelist_compiler.h"
#include "lib/nodelist_generator.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;

// Each line builds on those before it: node 5 belongs to net 240 of zone 2, and the point below it
// becomes 2:240/5.1. The tests look up both addresses.
constexpr std::string_view kText =
    "Zone,2,Europe,Brussels,Ann_Admin,32-2-111111,9600,CM\n"
    "Host,240,Bonn_Net,Bonn,Hugo_Host,49-228-100000,9600,CM\n"
    ",5,Joes_BBS,Bonn,Joe_Sysop,49-228-123456,9600,CM\n"
    "Point,1,Joes_Point,Bonn,Pete_Point,49-228-654321,2400\n";

// The directory is joined to the names as it stands, so it must be empty or end in a slash.
void PutNodelist(FakeFileSystem& files, const std::string& directory) {
  const CompiledNodelist compiled = CompileNodelist(ParseNodelistText(kText), 2);
  files.PutBytes(directory + "NODEX.NDX", compiled.index);
  files.PutBytes(directory + "NODEX.DAT", compiled.data);
}

// No nodelist, no price for any call: the run ends with 1, naming the file
// and why.
TEST(OpenNodelist, MissingOrUnreadableFilesEndTheRunWithExitCode1) {
  // Unopenable files exist but refuse to open, while missing ones are erased; the two give
  // different reasons. The files lie under forward slashes, yet the message repeats the directory
  // with the backslashes it was given.
  const struct {
    const char* name;
    const char* unopenable;
    const char* missing;
    const char* second;
  } cases[] = {
      {"index", "C:/NL/NODEX.NDX", nullptr, "C:\\NL\\NODEX.NDX: Permission denied\n"},
      {"data", "C:/NL/NODEX.DAT", nullptr, "C:\\NL\\NODEX.DAT: Permission denied\n"},
      {"no index", nullptr, "C:/NL/NODEX.NDX", "C:\\NL\\NODEX.NDX: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    PutNodelist(files, "C:/NL/");
    if (c.unopenable) files.unopenable.insert(c.unopenable);
    if (c.missing) files.files.erase(c.missing);
    FakeConsole console;
    Nodelist nodelist;
    const MaybeRunEnd end = OpenNodelist(files, console, "C:\\NL\\", nodelist);
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(end->exitCode, 1) << c.name;
    EXPECT_EQ(console.text, std::string("Can't open Version 7 nodelist in C:\\NL\\\n") + c.second)
        << c.name;
  }
}

// An index that cannot be read at its start fails every lookup: the run
// ends before a scan records a call it cannot price.
TEST(OpenNodelist, AnIndexDamagedAtItsStartEndsTheRunWithExitCode1) {
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](std::vector<std::uint8_t>& index) { index.clear(); }},
      {"cut in the first block", [](std::vector<std::uint8_t>& index) { index.resize(300); }},
      {"root past the end",
       [](std::vector<std::uint8_t>& index) { std::fill(index.begin() + 2, index.begin() + 10, 0x7F); }},
  };
  for (const auto& c : cases) {
    FakeFileSystem files;
    PutNodelist(files, "C:/NL/");
    // The damage is done after both files are in place, so the data file stays whole and the
    // message must name the index.
    c.damage(files.files["C:/NL/NODEX.NDX"].bytes);
    FakeConsole console;
    Nodelist nodelist;
    // OpenNodelist has to find the damage itself, since no lookup has been made yet.
    EXPECT_EQ(OpenNodelist(files, console, "C:\\NL\\", nodelist), RunEnd{1}) << c.name;
    EXPECT_EQ(console.text,
              "Can't read Version 7 nodelist in C:\\NL\\\n"
              "C:\\NL\\NODEX.NDX: damaged or cut short\n")
        << c.name;
  }
}

TEST(OpenNodelist, NamesGoDirectlyBehindTheDirectory) {
  // The first string is what the caller passes and the second is where the fake keeps the files: a
  // backslash in the former must find a slash in the latter.
  const struct {
    std::string directory;
    std::string placedIn;
  } cases[] = {{"", ""}, {"NODELIST\\", "NODELIST/"}, {"C:/NL/", "C:/NL/"}};
  for (const auto& c : cases) {
    FakeFileSystem files;
    PutNodelist(files, c.placedIn);
    FakeConsole console;
    Nodelist nodelist;
    EXPECT_FALSE(OpenNodelist(files, console, c.directory, nodelist)) << c.directory;
    EXPECT_EQ(console.text, "") << c.directory;
    // A quiet open is not enough: the lookup goes through the index and the record read through
    // the data file, so both must have been found.
    const NodeOffsetResult found = FindNodeOffset(nodelist, {2, 240, 5, 0});
    ASSERT_GE(found.offset, 0) << c.directory;
    const auto info = ReadNodeInfo(nodelist, found.offset);
    ASSERT_TRUE(info) << c.directory;
    // The text has Joe_Sysop; the name comes back in capitals with a space for the underscore.
    EXPECT_EQ(info->sysopName, "JOE SYSOP") << c.directory;
  }
}

TEST(ReadNodeInfo, OffsetsOutsideTheDataFileFail) {
  FakeFileSystem files;
  PutNodelist(files, "");
  FakeConsole console;
  Nodelist nodelist;
  ASSERT_FALSE(OpenNodelist(files, console, "", nodelist));
  const auto size = static_cast<std::int32_t>(files.Bytes("NODEX.DAT").size());
  // An offset equal to the size is the first one past the end. The last offset lies inside the
  // file, but the 21 bytes left there are too few for a record.
  for (const std::int32_t offset : {-1, -100, size, size + 5, size - 21}) {
    EXPECT_FALSE(ReadNodeInfo(nodelist, offset)) << offset;
    EXPECT_FALSE(ReadNodePhone(nodelist, offset, 15)) << offset;
  }
  // The last record is shorter than the 182 bytes asked for.
  const NodeOffsetResult point = FindNodeOffset(nodelist, {2, 240, 5, 1});
  const auto info = ReadNodeInfo(nodelist, point.offset);
  // Getting fewer bytes than asked for is no failure in itself, as long as the record is complete
  // in them.
  ASSERT_TRUE(info);
  EXPECT_EQ(info->phoneNumber, "49-228-654321");
}

// A run reads the files block by block at first and whole once it has
// looked up enough nodes; every lookup, on either side of that switch,
// gives what a search of the compiled bytes gives.
TEST(FindNodeOffset, AnswersStayTheSameWhenTheFilesComeIntoMemory) {
  const std::vector<NodelistEntry> entries =
      ParseNodelistText(GenerateNodelistText(1500, 7));
  const CompiledNodelist compiled = CompileNodelist(entries, 20);
  FakeFileSystem files;
  files.PutBytes("NODEX.NDX", compiled.index);
  files.PutBytes("NODEX.DAT", compiled.data);
  FakeConsole console;
  Nodelist nodelist;
  ASSERT_FALSE(OpenNodelist(files, console, "", nodelist));
  // The lookups must be many enough to pass the switch to memory, or only the block by block side
  // would be tested.
  ASSERT_GT(entries.size(), 1000u);

  // The expected offsets come from a search of the compiled index in memory, which does not go
  // through the opened nodelist.
  MemoryBlockSource reference(compiled.index);
  int found = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    NodeAddress address = entries[i].address;
    // Indexes 3, 10, 17 and so on ask for a shifted node number, so misses are spread over the
    // whole run and occur on both sides of the switch.
    if (i % 7 == 3) address.node = static_cast<std::int16_t>(address.node + 30000);  // absent
    const NodeOffsetResult expected = FindNodeOffset(reference, address);
    const NodeOffsetResult actual = FindNodeOffset(nodelist, address);
    ASSERT_EQ(actual.offset, expected.offset) << i;
    ASSERT_FALSE(actual.end) << i;
    // A miss has no record to compare; that both searches agree on it has been checked above.
    if (actual.offset == kNodeNotFound) continue;
    ++found;
    const std::span<const std::uint8_t> data(compiled.data);
    const auto start = static_cast<std::size_t>(expected.offset);
    // The length is capped at what is left, because a subspan reaching past the end is undefined:
    // a record starting 100 bytes before the end gets 100 bytes.
    const auto want = DecodeNodeRecord(
        data.subspan(start, std::min(v7::kRecordReadBytes, data.size() - start)));
    const auto got = ReadNodeInfo(nodelist, actual.offset);
    ASSERT_TRUE(want && got) << i;
    EXPECT_TRUE(*got == *want) << i;
    // And the phone number alone, as a scan prices by it.
    const auto phone = ReadNodePhone(nodelist, actual.offset, 15);
    ASSERT_TRUE(phone) << i;
    EXPECT_EQ(*phone, want->phoneNumber.substr(0, 15)) << i;
    // Only an unshifted address can be held against the source entry, which also checks the
    // compiled data and not just that two readers agree.
    if (address == entries[i].address) {
      EXPECT_EQ(*phone, entries[i].phoneNumber.substr(0, 15)) << i;
    }
  }
  // Guards against a test that passes because nearly every lookup was a miss and skipped the
  // record checks.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace vamo
