#include "nodelist/nodelist.h"

#include <gtest/gtest.h>

#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;

constexpr std::string_view kText =
    "Zone,2,Europe,Brussels,Ann_Admin,32-2-111111,9600,CM\n"
    "Host,240,Bonn_Net,Bonn,Hugo_Host,49-228-100000,9600,CM\n"
    ",5,Joes_BBS,Bonn,Joe_Sysop,49-228-123456,9600,CM\n"
    "Point,1,Joes_Point,Bonn,Pete_Point,49-228-654321,2400\n";

void PutNodelist(FakeFileSystem& files, const std::string& directory) {
  const CompiledNodelist compiled = CompileNodelist(ParseNodelistText(kText), 2);
  files.PutBytes(directory + "NODEX.NDX", compiled.index);
  files.PutBytes(directory + "NODEX.DAT", compiled.data);
}

TEST(OpenNodelist, MissingFilesEndTheRunWithExitCode0) {
  const struct {
    const char* name;
    const char* unopenable;
  } cases[] = {{"index", "C:/NL/NODEX.NDX"}, {"data", "C:/NL/NODEX.DAT"}};
  for (const auto& c : cases) {
    FakeFileSystem files;
    PutNodelist(files, "C:/NL/");
    files.unopenable.insert(c.unopenable);
    FakeConsole console;
    Nodelist nodelist;
    const MaybeRunEnd end = OpenNodelist(files, console, "C:\\NL\\", nodelist);
    ASSERT_TRUE(end) << c.name;
    EXPECT_EQ(end->exitCode, 0) << c.name;
    EXPECT_EQ(console.text, "Can't open Version 7 nodelist in C:\\NL\\\n") << c.name;
  }
}

TEST(OpenNodelist, NamesGoDirectlyBehindTheDirectory) {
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
    const NodeOffsetResult found = FindNodeOffset(nodelist, {2, 240, 5, 0});
    ASSERT_GE(found.offset, 0) << c.directory;
    const auto info = ReadNodeInfo(nodelist, found.offset);
    ASSERT_TRUE(info) << c.directory;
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
  for (const std::int32_t offset : {-1, -100, size, size + 5, size - 21})
    EXPECT_FALSE(ReadNodeInfo(nodelist, offset)) << offset;
  // The last record is shorter than the 182 bytes asked for.
  const NodeOffsetResult point = FindNodeOffset(nodelist, {2, 240, 5, 1});
  const auto info = ReadNodeInfo(nodelist, point.offset);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->phoneNumber, "49-228-654321");
}

}  // namespace
}  // namespace vamo
