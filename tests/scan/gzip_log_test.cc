#include "scan/gzip_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/bytes_in_memory.h"
#include "support/gzip_text.h"

namespace vamo {
namespace {

using testing::Gzip;

// What a reader of the whole text gets, as the line reader reads: on from
// where it stopped, a block at a time.
struct Read {
  std::string text;
  std::optional<std::uint64_t> size;
  std::string fault;
  bool whole = false;  // read to its end without a fault, and of its size
};

Read ReadOf(std::vector<std::uint8_t> gz) {
  GzipText file(FileOfBytes(std::move(gz)));
  Read got;
  std::vector<std::uint8_t> block(40000);
  for (;;) {
    const auto count = file.ReadAt(got.text.size(), block);
    if (!count) break;
    if (*count == 0) {
      got.whole = true;
      break;
    }
    got.text.append(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(*count));
  }
  got.size = file.Size();
  got.fault = file.fault();
  got.whole = got.whole && got.size == got.text.size() && got.fault.empty();
  return got;
}

std::string Text(GzipText& file, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  const auto count = file.ReadAt(
      offset, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  if (!count) return "(read error)";
  bytes.resize(*count);
  return bytes;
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
  const Read got = ReadOf(Gzip(week));
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(got.fault, "");
  EXPECT_EQ(got.text, week);
}

// gzip -c more >> log.gz makes two members: gzip -d reads them as one.
TEST(GzipLog, MembersOneAfterTheOtherAreOneText) {
  auto gz = Gzip("first line\n");
  const auto second = Gzip("second line\n");
  gz.insert(gz.end(), second.begin(), second.end());
  const Read got = ReadOf(gz);
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(got.text, "first line\nsecond line\n");
}

// The readers of a log read on, go back a little, look at its end and at
// its start again, in any order: every read gives the text's own bytes.
TEST(GzipLog, ReadsInAnyOrderGiveTheText) {
  const std::string week = Week();
  const auto gz = Gzip(week);
  struct Step {
    std::uint64_t offset;
    std::size_t length;
  };
  const std::uint64_t size = week.size();
  const std::vector<Step> steps = {
      {0, 256},           {size / 2, 1000},       {size / 2 - 40000, 45000},  // back a little
      {size - 256, 256},  {size - 1, 1},          {100, 5000},  // the start again, from far
      {size / 3, 1 << 20}, {size - 10, 100},       {size, 10},
      {size + 5, 10},     {size - 70000, 10},     {4000, 200},  // from before the end kept
  };
  for (const bool sizeFirst : {false, true}) {
    GzipText file(FileOfBytes(gz));
    if (sizeFirst) {
      EXPECT_EQ(file.Size(), size);
    }
    for (const Step& step : steps) {
      const std::string want = step.offset >= size ? "" : week.substr(step.offset, step.length);
      EXPECT_EQ(Text(file, step.offset, step.length), want)
          << step.offset << " " << step.length << (sizeFirst ? " size first" : "");
    }
    EXPECT_EQ(file.Size(), size);
    EXPECT_EQ(file.fault(), "");
  }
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
    const Read got = ReadOf(c.bytes);
    EXPECT_FALSE(got.whole) << c.name;
    EXPECT_EQ(got.size, std::nullopt) << c.name;
    EXPECT_NE(got.fault, "") << c.name;
  }
}

// Zeros behind a whole member, as some tools pad: gzip -d ignores them.
TEST(GzipLog, PaddingBehindAWholeMemberIsIgnored) {
  auto gz = Gzip("a line\n");
  gz.resize(gz.size() + 512, 0);
  const Read got = ReadOf(gz);
  EXPECT_TRUE(got.whole);
  EXPECT_EQ(got.text, "a line\n");
}

// Behind a whole member, gzip -d reads what begins as a member (its two
// magic bytes) as one, and ignores anything else: a member damaged or cut
// off there is a fault, never text silently missing.
TEST(GzipLog, WhatFollowsAWholeMember) {
  auto wrongSum = Gzip("second line\n");
  wrongSum[wrongSum.size() - 8] ^= 0x01;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> behind;
    bool whole;
  };
  for (const Case& c : {Case{"a zero byte", {0x00}, true},
                        Case{"bytes of no gzip member", {'x', 'y', 'z'}, true},
                        Case{"a member cut off at its first byte", {0x1f}, false},
                        Case{"a member of no method gzip knows", {0x1f, 0x8b, 0x00, 0x00}, false},
                        Case{"a member with a wrong sum", wrongSum, false}}) {
    auto gz = Gzip("a line\n");
    gz.insert(gz.end(), c.behind.begin(), c.behind.end());
    const Read got = ReadOf(gz);
    EXPECT_EQ(got.whole, c.whole) << c.name;
    EXPECT_EQ(got.fault.empty(), c.whole) << c.name << ": " << got.fault;
    if (c.whole) {
      EXPECT_EQ(got.text, "a line\n") << c.name;
    }
  }
}

// A second member is found wherever the first one ends, its magic bytes
// read together or apart: here around 64 KiB into the file, where the
// compressed file is read in pieces.
TEST(GzipLog, ASecondMemberIsFoundWhereverTheFirstEnds) {
  std::mt19937 random(7);
  std::string noise;
  int tried = 0;
  for (std::size_t length = 65400; length < 65600; ++length) {
    while (noise.size() < length) noise += static_cast<char>(random());
    auto gz = Gzip(noise.substr(0, length));
    if (gz.size() < 65533 || gz.size() > 65538) continue;
    ++tried;
    const auto second = Gzip("second line\n");
    gz.insert(gz.end(), second.begin(), second.end());
    const Read got = ReadOf(gz);
    EXPECT_TRUE(got.whole) << gz.size() << ": " << got.fault;
    EXPECT_EQ(got.text, noise.substr(0, length) + "second line\n") << gz.size();
  }
  EXPECT_GE(tried, 5);
}

// A file damaged near its end still gives the text inflated before the
// damage, up to its last byte (a resume point there is checked so); the
// read that goes past it fails.
TEST(GzipLog, TextBeforeTheDamageIsRead) {
  for (const std::string& text : {std::string("a line\n"), Week()}) {
    auto gz = Gzip(text);
    gz[gz.size() - 8] ^= 0x01;  // the CRC of the trailer
    GzipText file(FileOfBytes(gz));
    EXPECT_EQ(Text(file, text.size() - 7, 7), text.substr(text.size() - 7)) << text.size();
    EXPECT_EQ(Text(file, text.size() - 7, 8), "(read error)") << text.size();
    EXPECT_EQ(file.fault(), "incorrect data check") << text.size();
    EXPECT_EQ(file.Size(), std::nullopt) << text.size();
  }
}

}  // namespace
}  // namespace vamo
