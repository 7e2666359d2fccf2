#include "app/scan_progress.h"

#include <gtest/gtest.h>

#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeConsole;

TEST(ProgressText, ReadCallsAndTimeLeft) {
  const struct {
    std::uint64_t read, toRead;
    std::int64_t calls;
    double seconds;
    const char* text;
  } cases[] = {
      {0, 1000, 0, 1.5, "Scanning the log: 0% read, 0 calls"},
      {250, 1000, 1, 1.0, "Scanning the log: 25% read, 1 call, about 3 s left"},
      {999, 1000, 1234567, 10, "Scanning the log: 99% read, 1.234.567 calls, about 1 s left"},
      {1000, 1000, 12, 4, "Scanning the log: 100% read, 12 calls"},
      {1, 100, 5, 10, "Scanning the log: 1% read, 5 calls, about 17 min left"},
      {1, 1000, 5, 60, "Scanning the log: 0% read, 5 calls, about 17 h left"},
      {0, 0, 0, 2, "Scanning the log: 100% read, 0 calls"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(c.read, c.toRead, c.calls, c.seconds), c.text) << c.text;
}

class ProgressConsoleTest : public ::testing::Test {
 protected:
  FakeConsole console;
  double now = 100;
  ProgressConsole progress{console, [this] { return now; }, 80};
};

// Nothing for the first second: a short scan says nothing more than before.
// Then the line, written over in place at most four times a second, and
// removed at the end.
TEST_F(ProgressConsoleTest, ShownAfterASecondRedrawnInPlaceAndRemoved) {
  progress.Update(10, 100, 1);
  now = 100.9;
  progress.Update(20, 100, 2);
  progress.Clear();
  EXPECT_EQ(console.errors, "");

  now = 101.0;
  progress.Update(50, 100, 5);
  now = 101.1;
  progress.Update(60, 100, 6);  // too soon after the last
  now = 101.3;
  progress.Update(65, 100, 7);
  progress.Clear();
  progress.Clear();
  EXPECT_EQ(console.errors,
            "\rScanning the log: 50% read, 5 calls, about 1 s left\x1b[K"
            "\rScanning the log: 65% read, 7 calls, about 1 s left\x1b[K"
            "\r\x1b[K");
  EXPECT_EQ(console.text, console.errors);
}

// Whatever else is written while the line shows goes on a line of its own:
// the progress line is removed first and comes back with the next update.
TEST_F(ProgressConsoleTest, OtherTextRemovesTheLineFirst) {
  now = 102;
  progress.Update(1, 4, 0);
  progress.WriteError("Can't find entry in Phonetable of VAMO.CFG!\n");
  progress.Write("plain");
  progress.EndLine();
  now = 102.5;
  progress.Update(2, 4, 1);
  EXPECT_EQ(console.text,
            "\rScanning the log: 25% read, 0 calls, about 6 s left\x1b[K"
            "\r\x1b[K"
            "Can't find entry in Phonetable of VAMO.CFG!\n"
            "plain\n"
            "\rScanning the log: 50% read, 1 call, about 3 s left\x1b[K");
}

TEST(ProgressConsole, TheLineNeverReachesTheLastColumn) {
  FakeConsole console;
  double now = 0;
  ProgressConsole progress(console, [&now] { return now; }, 20);
  now = 5;
  progress.Update(1, 2, 3);
  EXPECT_EQ(console.errors, "\rScanning the log: 5\x1b[K");
}

}  // namespace
}  // namespace vamo
