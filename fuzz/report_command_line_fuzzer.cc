// Arbitrary command lines for REPORT (arguments separated by NUL bytes)
// over a small history: the report goes into the one file its options
// name, a file of the current directory unless -F names another; the
// history is only read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/packed_date_time.h"
#include "history/call_record.h"
#include "history/history_files.h"
#include "reports/report_options.h"
#include "reports/traffic_report.h"
#include "support/fake_os.h"

namespace {

// Gives three records that differ in day, length, bytes and cost, so that a report has distinct
// values to add up.
std::vector<std::uint8_t> History() {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 3; ++i) {
    vamo::CallRecord record;
    // The integer division i / 2 gives 0, 0, 1: the calls fall on 5 and 6 November and 7 December,
    // all before the fixed today below.
    record.endTime = vamo::PackDateTime(1993, 11 + i / 2, 5 + i, 10 + i, 0, 0);
    record.zone = 2;
    record.net = 240;
    record.node = static_cast<std::int16_t>(5 + i);
    record.seconds = static_cast<std::uint16_t>(60 * i + 7);
    record.bytesReceived = 1000 * i;
    record.cost = static_cast<std::uint16_t>(23 * i);
    const auto encoded = vamo::EncodeCallRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments{"REPORT"};
  std::string current;
  // A NUL ends an argument even when nothing precedes it, so "-Fa", NUL, NUL, "b" gives "-Fa", ""
  // and "b".
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // The last argument has no NUL after it; empty input thus still passes one empty argument.
  arguments.push_back(current);
  // The count includes the program name, so inputs with more than ten NULs are skipped.
  if (arguments.size() > 12) return 0;

  vamo::testing::FakeOs fake;
  static const std::vector<std::uint8_t> history = History();
  fake.files.PutBytes("/bink/SAVEOUT.HIS", history, 1234);
  fake.files.PutBytes("/bink/SAVEIN.HIS", history, 1234);
  const vamo::HistoryNames names = vamo::HistoryFileNames("");
  const vamo::LocalDateTime today{1993, 12, 15, 3, 12, 0, 0, 0};

  const vamo::ReportOptions options = vamo::ReadReportOptions(arguments);
  // Setting bit 0x20 folds 'F' to 'f', so either case counts, at any position and even with no
  // name after it.
  const bool fileNamedByOption = [&] {
    for (const std::string& argument : arguments)
      if (argument.size() >= 2 && argument[0] == '-' && (argument[1] | 0x20) == 'f') return true;
    return false;
  }();
  if (!fileNamedByOption &&
      options.fileName.find_first_of("/\\") != std::string::npos)
    std::abort();  // a target must not lead the report into another directory

  (void)vamo::WriteTrafficReport(fake.os, "/bink", names, vamo::KeptFiles{{"/bink"}, {}}, arguments, today);

  // Checked before the loop below, which skips these two paths: a report aimed at a history file
  // must leave its bytes and stamp alone.
  for (const char* path : {"/bink/SAVEOUT.HIS", "/bink/SAVEIN.HIS"})
    if (fake.files.Bytes(path) != history || fake.files.StampOf(path) != 1234) std::abort();
  for (const auto& [path, file] : fake.files.files) {
    if (path == "/bink/SAVEOUT.HIS" || path == "/bink/SAVEIN.HIS") continue;
    // The name is compared whole after its separators are turned: "out\day.txt" must appear as
    // "out/day.txt".
    std::string expected = options.fileName;
    for (char& c : expected)
      if (c == '\\') c = '/';
    if (path != expected) std::abort();
  }
  // Two history files and at most one report; none is accepted too, as the run's result is
  // ignored.
  if (fake.files.files.size() > 3) std::abort();
  return 0;
}
