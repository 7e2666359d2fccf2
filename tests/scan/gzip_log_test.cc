#include "scan/gzip_log.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gzip_text.h"

namespace vamo {
namespace {

using testing::Gzip;

std::string TextOf(const Uncompressed& got) { return {got.bytes.begin(), got.bytes.end()}; }

Uncompressed Read(std::vector<std::uint8_t> gz, std::uint64_t limit = 1 << 30) {
  const auto file = FileOfBytes(std::move(gz));
  return UncompressGzip(*file, limit);
}

// A week of a log: long enough to take several rounds of reading.
std::string Week() {
  std::string text;
  for (int i = 0; i < 60000; ++i)
    text += "+ 18 Dec 12:12:" + std::to_string(i % 60) + " [" + std::to_string(i) + "] call to 2:5020/" +
            std::to_string(i % 977) + "@fidonet\n";
  return text;
}

TEST(GzipLog, ReadsWhatGzipWrote) {
  const std::string week = Week();
  const Uncompressed got = Read(Gzip(week));
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(got.fault, "");
  EXPECT_EQ(TextOf(got), week);
}

// gzip -c more >> log.gz makes two members: gzip -d reads them as one.
TEST(GzipLog, MembersOneAfterTheOtherAreOneText) {
  auto gz = Gzip("first line\n");
  const auto second = Gzip("second line\n");
  gz.insert(gz.end(), second.begin(), second.end());
  const Uncompressed got = Read(gz);
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(TextOf(got), "first line\nsecond line\n");
}

TEST(GzipLog, StopsAtTheLimitWithTheBytesBefore) {
  const std::string week = Week();
  const Uncompressed got = Read(Gzip(week), 100000);
  EXPECT_FALSE(got.whole);
  EXPECT_EQ(got.fault, "");
  EXPECT_EQ(TextOf(got), week.substr(0, 100000));
}

TEST(GzipLog, DamagedFilesAreFaultsNeverWhole) {
  const std::string week = Week();
  const auto gz = Gzip(week);
  auto cut = gz;
  cut.resize(gz.size() / 2);
  auto damaged = gz;
  damaged[gz.size() / 2] ^= 0xFF;
  auto noSum = gz;
  noSum[gz.size() - 6] ^= 0x01;  // the CRC of the trailer
  const std::string plain = "+ 18 Dec 12:12:32 [24471] call to 2:5020/200@fidonet\n";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : {Case{"cut", cut}, Case{"damaged", damaged}, Case{"wrong sum", noSum},
                        Case{"plain text", {plain.begin(), plain.end()}}, Case{"empty", {}}}) {
    const Uncompressed got = Read(c.bytes);
    EXPECT_FALSE(got.whole) << c.name;
    EXPECT_NE(got.fault, "") << c.name;
  }
}

// Zeros behind a whole member, as some tools pad: gzip -d ignores them.
TEST(GzipLog, PaddingBehindAWholeMemberIsIgnored) {
  auto gz = Gzip("a line\n");
  gz.resize(gz.size() + 512, 0);
  const Uncompressed got = Read(gz);
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(TextOf(got), "a line\n");
}

}  // namespace
}  // namespace vamo
