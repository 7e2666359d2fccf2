#include "platform/write_behind_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;

// One change to a file: bytes written at an offset, or a cut to a size.
struct Edit {
  std::uint64_t at = 0;
  std::string bytes;  // written at `at`; empty: the file cut (or lengthened) to `at`
};

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

bool Apply(RandomAccessFile& file, const Edit& edit) {
  if (edit.bytes.empty()) return file.Truncate(edit.at);
  const std::vector<std::uint8_t> bytes = BytesOf(edit.bytes);
  return file.WriteAt(edit.at, bytes);
}

std::string ReadAll(RandomAccessFile& file) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size().value_or(0)) + 4);
  const auto got = file.ReadAt(0, bytes);
  return got ? std::string(bytes.begin(), bytes.begin() + static_cast<long>(*got)) : "(failed)";
}

// Each edit lands on the file at Flush, as if written there at once; until
// then the file is as it was, and reads through the wrapper (whole, and a
// piece across the first byte held) see the edits.
TEST(WriteBehindFileTest, HoldsEditsUntilFlushAndReadsThemMeanwhile) {
  const std::vector<std::vector<Edit>> cases = {
      {{10, "ab"}},                            // appended
      {{2, "XY"}},                             // within the file
      {{8, "cd"}, {2, "Z"}, {11, "e"}},        // held bytes grow to the front
      {{14, "far"}},                           // behind the end: zeros between
      {{4, ""}},                               // cut short
      {{10, "tail"}, {6, ""}, {8, "ok"}},      // written, cut into the file, written
      {{20, ""}},                              // lengthened with zeros
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    FakeFileSystem files;
    files.Put("/d/plain", "0123456789");
    files.Put("/d/held", "0123456789");
    auto plain = files.Open("/d/plain", OpenMode::kReadWrite).file;
    WriteBehindFile held(files.Open("/d/held", OpenMode::kReadWrite).file);
    for (const Edit& edit : cases[i]) {
      ASSERT_TRUE(Apply(*plain, edit));
      ASSERT_TRUE(Apply(held, edit));
    }
    EXPECT_EQ(files.Text("/d/held"), "0123456789");
    EXPECT_EQ(held.Size(), plain->Size());
    EXPECT_EQ(ReadAll(held), files.Text("/d/plain"));
    std::vector<std::uint8_t> piece(5);
    const auto got = held.ReadAt(1, piece);
    std::vector<std::uint8_t> expected(5);
    EXPECT_EQ(got, plain->ReadAt(1, expected));
    EXPECT_EQ(piece, expected);
    ASSERT_TRUE(held.Flush());
    EXPECT_EQ(files.Text("/d/held"), files.Text("/d/plain"));
    // Held no more: a second flush changes nothing.
    ASSERT_TRUE(held.Flush());
    EXPECT_EQ(files.Text("/d/held"), files.Text("/d/plain"));
  }
}

// A file that cannot take the writes says so at Flush, and keeps them held
// for another try; a time set on the file comes after them.
TEST(WriteBehindFileTest, FlushFailsWhenTheFileCannotBeWritten) {
  FakeFileSystem files;
  files.Put("/d/days", "old");
  WriteBehindFile held(files.Open("/d/days", OpenMode::kReadWrite).file);
  ASSERT_TRUE(held.WriteAt(3, BytesOf("new")));
  files.failingWrites.insert("/d/days");
  EXPECT_FALSE(held.Flush());
  EXPECT_FALSE(held.SetStamp(PackDateTime(2024, 5, 1, 12, 0, 0)));
  files.failingWrites.clear();
  EXPECT_TRUE(held.SetStamp(PackDateTime(2024, 5, 1, 12, 0, 0)));
  EXPECT_EQ(files.Text("/d/days"), "oldnew");
  EXPECT_EQ(files.StampOf("/d/days"), PackDateTime(2024, 5, 1, 12, 0, 0));
}

}  // namespace
}  // namespace vamo
