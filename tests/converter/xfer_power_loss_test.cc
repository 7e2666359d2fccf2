// xferconv stopped by a power loss at every point where it changes the disk:
// what the disk keeps of the new name afterwards is the file that was there
// before, whole, or the converted file, whole - never an empty file or a
// part of one. And once xferconv has said it is done, a power loss no longer
// takes the conversion back.

#include <gtest/gtest.h>

#include <optional>

#include "base/little_endian.h"
#include "base/packed_date_time.h"
#include "converter/xfer_conversion.h"
#include "history/day_record.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Old records of three days in March 1996 and an unused one; the counters
// differ from record to record, so a mix of two files shows.
Bytes OldDayFile() {
  Bytes bytes;
  for (const std::int32_t dayNumber : {144710, 144711, -1, 144712}) {
    std::uint8_t record[kDayRecordSize];
    StoreI32(record, 0, dayNumber);
    for (std::size_t i = 4; i < kDayRecordSize; ++i)
      record[i] = static_cast<std::uint8_t>(dayNumber * 7 + static_cast<std::int32_t>(i));
    bytes.insert(bytes.end(), record, record + kDayRecordSize);
  }
  return bytes;
}

struct Case {
  std::string name;
  std::string newName;
  std::optional<Bytes> before;  // what the new name holds first; nullopt: nothing
};

// A disk with the old day file (and the file under the new name) on it.
void PutDisk(testing::FakeOs& fake, const Case& c) {
  fake.files.PutBytes("OLD.HIS", OldDayFile());
  if (c.newName != "OLD.HIS" && c.before) fake.files.PutBytes(c.newName, *c.before);
  fake.files.KeepOnlySynced();
}

std::optional<Bytes> Kept(const testing::FakeFileSystem& files, const std::string& name) {
  if (!files.Has(name)) return std::nullopt;
  return files.Bytes(name);
}

TEST(XferConvPowerLossTest, TheNewNameHoldsTheOldFileOrTheNewOneWhole) {
  const Case cases[] = {
      {"in place", "OLD.HIS", OldDayFile()},
      {"over an earlier file", "NEW.HIS", Bytes(3 * kDayRecordSize, 0xEE)},
      {"to a new name", "NEW.HIS", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeOs undisturbed;
    PutDisk(undisturbed, c);
    ASSERT_EQ(RunXferConv({"OLD.HIS", c.newName}, undisturbed.os), 0)
        << undisturbed.console.errors;
    const Bytes converted = undisturbed.files.Bytes(c.newName);
    ASSERT_EQ(converted.size(), 3 * kDayRecordSize);
    const int points = undisturbed.files.changes;
    ASSERT_GE(points, 4);  // made, written, synced, renamed, the directory synced
    // Done is done: the power lost right after the run keeps the new file.
    undisturbed.files.PowerLoss();
    EXPECT_EQ(Kept(undisturbed.files, c.newName), converted) << "lost after the run";

    for (int k = 1; k <= points; ++k) {
      SCOPED_TRACE("the power lost at change " + std::to_string(k));
      testing::FakeOs fake;
      PutDisk(fake, c);
      fake.files.failAtChange = k;
      EXPECT_NE(RunXferConv({"OLD.HIS", c.newName}, fake.os), 0);
      fake.files.PowerLoss();
      const std::optional<Bytes> kept = Kept(fake.files, c.newName);
      EXPECT_TRUE(kept == c.before || kept == converted)
          << (kept ? std::to_string(kept->size()) + " bytes" : "no file");
      if (c.newName != "OLD.HIS") {
        EXPECT_EQ(fake.files.Bytes("OLD.HIS"), OldDayFile());
      }
    }
  }
}

}  // namespace
}  // namespace vamo
