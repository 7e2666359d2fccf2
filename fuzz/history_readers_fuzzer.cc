// Arbitrary bytes as BINKLEY.SCD and as the history files, under GLANCE and
// the readers of call and day files. GLANCE may change only the five fields
// it owns in the first 40 bytes of BINKLEY.SCD; nothing else is written or
// made; the readers hand out whole records only.
//
// Input: two bytes (little-endian) giving the length n of the schedule
// file, n bytes of it, and the rest as the day file, also read as a call
// file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "history/call_record_stream.h"
#include "history/history_files.h"
#include "history/hourly_usage.h"
#include "mailerstats/mailer_statistics.h"
#include "support/fake_os.h"

namespace {

// The offsets of BINKLEY.SCD that GLANCE writes: human callers, inbound and
// outbound calls, files in and out.
bool OwnedByGlance(std::size_t offset) {
  return (offset >= 18 && offset < 24) || (offset >= 26 && offset < 30);
}

void ReadAsCallFile(vamo::testing::FakeFileSystem& files, const std::string& path,
                    std::size_t size) {
  auto file = files.Open(path, vamo::OpenMode::kRead).file;
  if (!file) std::abort();
  vamo::CallRecordStream stream(*file);
  vamo::CallRecord record;
  std::uint64_t count = 0;
  while (stream.Next(record)) ++count;
  if (stream.failed() || count != size / vamo::kCallRecordSize) std::abort();
  const auto usage = vamo::ComputeHourlyUsage(*file);
  if (!usage) std::abort();
  if ((count == 0) != !usage->firstDay.has_value()) std::abort();
}

void ReadAsDayFile(vamo::testing::FakeFileSystem& files, const std::string& path,
                   std::size_t size) {
  auto file = files.Open(path, vamo::OpenMode::kRead).file;
  if (!file) std::abort();
  const auto count = vamo::WholeRecordCount(*file, vamo::kDayRecordSize);
  if (!count || *count != size / vamo::kDayRecordSize) std::abort();
  if (*count > 0 && !vamo::ReadDayRecord(*file, *count - 1)) std::abort();
  if (vamo::ReadDayRecord(*file, *count)) std::abort();  // a torn tail is no record
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t scdLength = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
  const std::vector<std::uint8_t> scd(data + 2, data + 2 + scdLength);
  const std::vector<std::uint8_t> days(data + 2 + scdLength, data + size);

  vamo::testing::FakeOs fake;
  fake.files.PutBytes("/bink/BINKLEY.SCD", scd);
  fake.files.PutBytes("/bink/TRANSFER.HIS", days);
  fake.files.PutBytes("/bink/SAVEOUT.HIS", days);

  const vamo::MaybeRunEnd end = vamo::UpdateMailerStatistics(fake.os, "/bink", "TRANSFER.HIS");
  if (end && end->exitCode != 0) std::abort();
  if (fake.files.files.size() != 3) std::abort();
  const auto& after = fake.files.Bytes("/bink/BINKLEY.SCD");
  if (after.size() != scd.size()) std::abort();
  for (std::size_t i = 0; i < scd.size(); ++i)
    if (after[i] != scd[i] && !OwnedByGlance(i)) std::abort();
  if (fake.files.Bytes("/bink/TRANSFER.HIS") != days) std::abort();

  ReadAsDayFile(fake.files, "/bink/TRANSFER.HIS", days.size());
  ReadAsCallFile(fake.files, "/bink/SAVEOUT.HIS", days.size());
  return 0;
}
