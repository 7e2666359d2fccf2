// Arbitrary bytes as xferconv's old day file, converted to another name or
// in place (chosen by the first byte). The old file changes only in a
// successful conversion in place; a failed run writes nothing; a successful
// one gives whole day records of midnight dates, each carrying the twenty
// bytes of an old record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/packed_date_time.h"
#include "converter/xfer_conversion.h"
#include "history/day_record.h"
#include "support/fake_os.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool inPlace = (data[0] & 1u) != 0;
  const std::vector<std::uint8_t> old(data + 1, data + size);
  vamo::testing::FakeOs fake;
  fake.files.PutBytes("OLD.HIS", old);
  const std::string newName = inPlace ? "OLD.HIS" : "NEW.HIS";

  const int code = vamo::RunXferConv({"OLD.HIS", newName}, fake.os);

  if (fake.files.Has("NEW.HIS.TMP") || fake.files.Has("OLD.HIS.TMP")) std::abort();
  if (code != 0) {
    if (fake.files.files.size() != 1 || fake.files.Bytes("OLD.HIS") != old) std::abort();
    return 0;
  }
  if (!inPlace && fake.files.Bytes("OLD.HIS") != old) std::abort();
  const auto& converted = fake.files.Bytes(newName);
  if (converted.empty() || converted.size() % vamo::kDayRecordSize != 0) std::abort();
  std::set<std::vector<std::uint8_t>> oldCounters;
  for (std::size_t at = 0; at + vamo::kDayRecordSize <= old.size(); at += vamo::kDayRecordSize)
    oldCounters.emplace(old.begin() + at + 4, old.begin() + at + vamo::kDayRecordSize);
  for (std::size_t at = 0; at < converted.size(); at += vamo::kDayRecordSize) {
    const vamo::DayRecord record = vamo::DecodeDayRecord(
        std::span<const std::uint8_t, vamo::kDayRecordSize>(converted.data() + at,
                                                            vamo::kDayRecordSize));
    if ((record.day & 0xFFFFu) != 0) std::abort();
    const vamo::DateTimeFields date = vamo::UnpackDateTime(record.day);
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) std::abort();
    if (!oldCounters.count(std::vector<std::uint8_t>(converted.begin() + at + 4,
                                                     converted.begin() + at + 24)))
      std::abort();
  }
  return 0;
}
