/*
 * Builds nodelist records byte by byte and checks what the decoders make of them. Record turns a
 * RecordParts into a 22-byte fixed part followed by phone, password and packed text;
 * DecodeNodeRecord then has to find each text through the lengths in the fixed part. The names
 * share one packed text, three characters to two bytes, and are cut from it one after the other.
 * Other tests shorten or overfill a record to pin down where decoding stops and when it fails.
 */
#include "nodelist/node_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vamo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lengths of the three names count unpacked characters, while packedLength counts bytes. Each is
// stored in one byte, so texts must stay below 256.
struct RecordParts {
  std::uint8_t system = 0, sysop = 0, location = 0;
  std::string phone{};
  std::string password{};
  Bytes packed{};
  int packedLength = -1;  // K as written; -1: the size of packed
  std::uint8_t baud = 0;
};

Bytes Record(const RecordParts& parts) {
  Bytes r(22, 0);
  r[0] = 2;            // zone 2
  // Low byte of a 16-bit field; the high byte at 3 stays 0.
  r[2] = 0xF0;         // net 240
  r[4] = 5;            // node 5
  r[15] = static_cast<std::uint8_t>(parts.phone.size());
  r[16] = static_cast<std::uint8_t>(parts.password.size());
  r[17] = parts.system;
  r[18] = parts.sysop;
  r[19] = parts.location;
  // A test can store a length that differs from the bytes really appended, such as 5 for 6 bytes.
  r[20] = static_cast<std::uint8_t>(
      parts.packedLength < 0 ? parts.packed.size() : parts.packedLength);
  r[21] = parts.baud;
  r.insert(r.end(), parts.phone.begin(), parts.phone.end());
  r.insert(r.end(), parts.password.begin(), parts.password.end());
  r.insert(r.end(), parts.packed.begin(), parts.packed.end());
  return r;
}

// A pair is a 16-bit number, low byte first, holding three base-40 digits. 0xE6, 0x4C is 19686 =
// 12 * 1600 + 12 * 40 + 6, where 12 stands for B and 6 for S.
TEST(UnpackBase40, ThreeCharactersPerPair) {
  const struct {
    Bytes packed;
    std::string text;
  } cases[] = {
      {{0xE6, 0x4C}, "BBS"},
      {{0x89, 0x90, 0x03, 0x01, 0x59, 0x26}, "JOE SYSOP"},
      {{0x00, 0x00}, "   "},
      {{}, ""},
      // 1 * 1600 + 38 * 40 + 27: E, 9, -
      {{0x4B, 0x0C}, "E9-"},
      // An odd last byte has no partner and is dropped.
      {{0xE6, 0x4C, 0x7F}, "BBS"},
      // 65535 = 40 * 1600 + 38 * 40 + 15: the top digit wraps to 0.
      {{0xFF, 0xFF}, " 9U"},
      // Digit 39 has no character: 39, 39, 39 = 63999.
      {{0xFF, 0xF9}, "???"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnpackBase40(c.packed), c.text)
        << "packed bytes: " << testing::PrintToString(c.packed);
  }
}

TEST(DecodeNodeRecord, FixedFieldsPhoneAndBaud) {
  const auto info = DecodeNodeRecord(Record(
      {.phone = "49-228-123456", .password = "SECRET", .baud = 32}));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->zone, 2);
  EXPECT_EQ(info->net, 240);
  EXPECT_EQ(info->node, 5);
  EXPECT_EQ(info->phoneNumber, "49-228-123456");
  EXPECT_EQ(info->baudByte, 32);
}

// Each name starts where the one before it ends, blanks included: lengths 3, 4 and 2 cut JOE SYSOP
// into "JOE", " SYS" and "OP". When the text runs out, the later names come out short or empty. A
// packed length of 5 gives two whole pairs, six characters.
TEST(DecodeNodeRecord, NamesAreSlicedFromThePackedText) {
  const Bytes joeSysop = {0x89, 0x90, 0x03, 0x01, 0x59, 0x26};  // "JOE SYSOP"
  const struct {
    const char* name;
    RecordParts parts;
    std::string system, sysop, location;
  } cases[] = {
      {"3+4+2 of 9", {.system = 3, .sysop = 4, .location = 2, .packed = joeSysop},
       "JOE", " SYS", "OP"},
      {"empty system name", {.system = 0, .sysop = 3, .location = 0, .packed = joeSysop},
       "", "JOE", ""},
      {"packed text shorter than the names",
       {.system = 4, .sysop = 4, .location = 4, .packed = joeSysop}, "JOE ", "SYSO", "P"},
      {"password is skipped",
       {.system = 9, .password = "PW", .packed = joeSysop}, "JOE SYSOP", "", ""},
      {"odd packed length uses whole pairs",
       {.system = 9, .packed = joeSysop, .packedLength = 5}, "JOE SY", "", ""},
  };
  for (const auto& c : cases) {
    const auto info = DecodeNodeRecord(Record(c.parts));
    ASSERT_TRUE(info) << c.name;
    EXPECT_EQ(info->systemName, c.system) << c.name;
    EXPECT_EQ(info->sysopName, c.sysop) << c.name;
    EXPECT_EQ(info->location, c.location) << c.name;
  }
}

// The record is 22 + 50 + 40 = 112 bytes long, so the 182-byte limit plays no part and the cuts
// come from the text limit alone. The 45 and 15 characters asked for use up all 60.
TEST(DecodeNodeRecord, TextsKeepAtMost39Characters) {
  Bytes packed{};
  for (int i = 0; i < 20; ++i) packed.insert(packed.end(), {0xE6, 0x4C});  // 60 chars
  const auto info = DecodeNodeRecord(Record(
      {.system = 45, .sysop = 15, .phone = std::string(50, '7'), .packed = packed}));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->phoneNumber, std::string(39, '7'));
  EXPECT_EQ(info->systemName.size(), 39u);
  EXPECT_EQ(info->sysopName, "BBSBBSBBSBBSBBS");
}

TEST(DecodeNodeRecord, ARecordLongerThan182BytesKeepsWhatLiesWithinThem) {
  // 22 + 10 + 140 = 172: five pairs (15 characters) of packed text fit.
  Bytes packed{};
  for (int i = 0; i < 20; ++i) packed.insert(packed.end(), {0xE6, 0x4C});
  const Bytes record = Record({.system = 30, .phone = "1234567890",
                               .password = std::string(140, 'x'), .packed = packed});
  // Makes sure the record really crosses the limit: 172 + 40 = 212 bytes.
  ASSERT_GT(record.size(), 182u);
  const auto info = DecodeNodeRecord(record);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->phoneNumber, "1234567890");
  EXPECT_EQ(info->systemName, "BBSBBSBBSBBSBBS");
}

// The whole record has 22 + 7 + 2 = 31 bytes. The fixed part is the least that decodes: 24 bytes
// leave two characters of the phone number, 22 leave none, and 21 give no result.
TEST(DecodeNodeRecord, AShortReadKeepsWhatWasRead) {
  const Bytes record = Record({.system = 3, .phone = "49-30-1", .packed = {0xE6, 0x4C}});
  const struct {
    std::size_t bytes;
    bool decoded;
    std::string phone, system;
  } cases[] = {
      {record.size(), true, "49-30-1", "BBS"},
      {record.size() - 1, true, "49-30-1", ""},  // half a pair
      {24, true, "49", ""},
      {22, true, "", ""},
      {21, false, "", ""},
      {0, false, "", ""},
  };
  for (const auto& c : cases) {
    const auto info =
        DecodeNodeRecord(std::span<const std::uint8_t>(record).first(c.bytes));
    ASSERT_EQ(info.has_value(), c.decoded) << c.bytes << " bytes";
    if (!info) continue;
    EXPECT_EQ(info->phoneNumber, c.phone) << c.bytes << " bytes";
    EXPECT_EQ(info->systemName, c.system) << c.bytes << " bytes";
  }
}

// The phone number alone is what DecodeNodeRecord gives, cut to the length
// asked for, for a record read whole or cut at any byte, long or short.
TEST(DecodeNodePhone, IsTheRecordsPhoneNumberWhereverTheBytesEnd) {
  const Bytes records[] = {
      Record({.system = 3, .phone = "49-30-1", .packed = {0xE6, 0x4C}}),
      Record({.phone = std::string(45, '7'), .password = "secret"}),
      Record({.system = 30, .phone = "1234567890123456789",
              .password = std::string(170, 'x')}),
      Record({}),
  };
  for (const Bytes& record : records) {
    // Each cut from no bytes to the whole record is tried, so the two decoders must agree on
    // failure below 22 bytes too.
    for (std::size_t bytes = 0; bytes <= record.size(); ++bytes) {
      const std::span<const std::uint8_t> read(record.data(), bytes);
      const auto info = DecodeNodeRecord(read);
      // Length 0 must give an empty text, not a failure, and 200 must not get past the 39
      // characters that DecodeNodeRecord keeps.
      for (const std::size_t length : {std::size_t{0}, std::size_t{15}, std::size_t{200}}) {
        const auto phone = DecodeNodePhone(read, length);
        ASSERT_EQ(phone.has_value(), info.has_value()) << bytes;
        if (info) {
          EXPECT_EQ(*phone, info->phoneNumber.substr(0, length)) << bytes;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vamo
