// Opening the usage graph, the summary screen and "Today at Glance" on a
// call history of 1,000,000 records (about 29 MB) and on a day file of
// 10,000 days, to the first screen and out again with one key. The baseline
// is one plain pass over the same call file with the block reader: the graph
// and the summary should cost little more than that. The counters give the
// reads of the file per iteration.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "counting_file_system.h"
#include "scratch_directory.h"
#include "history/call_record.h"
#include "history/call_record_stream.h"
#include "history/day_record.h"
#include "history/history_files.h"
#include "platform/posix_file_system.h"
#include "screens/summary_screen.h"
#include "screens/today_at_glance.h"
#include "screens/usage_graph.h"

namespace {

using namespace vamo;

constexpr long kCalls = 1000000;
constexpr long kDays = 10000;

using bench::CountingFileSystem;
using bench::Keys;

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// A mailer directory with an outbound history of a million calls over about
// eight years and a day file of ten thousand days; removed at the end.
class Directory {
 public:
  Directory() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(kCalls) * kCallRecordSize);
    for (long n = 0; n < kCalls; ++n) {
      const long day = n / 340;  // about 340 calls a day
      CallRecord record;
      record.endTime = PackDateTime(1993 + static_cast<int>(day / 360), 1 + day / 30 % 12,
                                    1 + day % 30, n % 24, n % 60, 0);
      record.zone = 2;
      record.net = static_cast<std::int16_t>(n % 1000);
      record.node = static_cast<std::int16_t>(n % 30000);
      record.seconds = static_cast<std::uint16_t>(30 + n % 600);
      record.bytesReceived = static_cast<std::int32_t>(n % 500000);
      record.bytesSent = static_cast<std::int32_t>(n % 70000);
      record.cost = static_cast<std::uint16_t>(n % 300);
      record.filesReceived = static_cast<std::uint8_t>(n % 5);
      record.filesSent = static_cast<std::uint8_t>(n % 3);
      const auto encoded = EncodeCallRecord(record);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    WriteFile(path + "/SAVEOUT.HIS", bytes);
    bytes.clear();
    for (long n = 0; n < kDays; ++n) {
      DayRecord record;
      record.day = PackDateTime(1993 + static_cast<int>(n / 360), 1 + n / 30 % 12, 1 + n % 30,
                                0, 0, 0);
      record.inboundCalls = static_cast<std::int16_t>(n % 200);
      record.outboundCalls = static_cast<std::int16_t>(n % 150);
      record.bytesReceived = static_cast<std::int32_t>(n * 1000);
      record.bytesSent = static_cast<std::int32_t>(n * 700);
      const auto encoded = EncodeDayRecord(record);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    WriteFile(path + "/TRANSFER.HIS", bytes);
  }
  bench::ScratchDirectory scratch{"vamo_screens_bench"};
  const std::string& path = scratch.path();
};

const Directory& SharedDirectory() {
  static const Directory directory;
  return directory;
}

// The viewer's state over the outbound history, as the viewer leaves it.
ViewerState OpenHistory(CountingFileSystem& files) {
  ViewerState state;
  state.directory = SharedDirectory().path;
  state.names = {"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"};
  state.shownName = "SAVEOUT.HIS";
  state.file = files.Open(state.ShownPath(), OpenMode::kRead).file;
  state.lastRecord = static_cast<std::int32_t>(*WholeRecordCount(*state.file, kCallRecordSize)) - 1;
  return state;
}

void CountReads(benchmark::State& state, const CountingFileSystem& files) {
  state.counters["reads"] =
      benchmark::Counter(static_cast<double>(files.reads), benchmark::Counter::kAvgIterations);
}

void BM_BaselineOnePassOverTheHistory(benchmark::State& state) {
  CountingFileSystem files;
  ViewerState history = OpenHistory(files);
  files.reads = 0;
  for (auto _ : state) {
    CallRecordStream stream(*history.file);
    CallRecord record;
    std::uint64_t seconds = 0;
    while (stream.Next(record)) seconds += record.seconds;
    benchmark::DoNotOptimize(seconds);
  }
  CountReads(state, files);
}

// One screen opened on the history, drawn whole, and closed.
void BM_Screen(benchmark::State& state, void (*show)(Screen&, ViewerState&)) {
  CountingFileSystem files;
  ViewerState history = OpenHistory(files);
  files.reads = 0;
  for (auto _ : state) {
    Keys keys({});
    Screen screen(keys);
    show(screen, history);
    benchmark::DoNotOptimize(screen.cells().at(40, 12));
  }
  CountReads(state, files);
}

// The newest day, then the totals and the averages of all days.
void BM_TodayAtGlanceWithTotalsAndAverages(benchmark::State& state) {
  CountingFileSystem files;
  const std::string path = SharedDirectory().path + "/TRANSFER.HIS";
  for (auto _ : state) {
    Keys keys({AltLetterKey('s'), CharacterKey('x'), AltLetterKey('a'), CharacterKey('x')});
    Screen screen(keys);
    ShowTodayAtGlance(screen, files, path);
    benchmark::DoNotOptimize(screen.cells().at(40, 12));
  }
  CountReads(state, files);
}

BENCHMARK(BM_BaselineOnePassOverTheHistory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, UsageGraph, ShowUsageGraph)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, Summary, ShowSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayAtGlanceWithTotalsAndAverages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
