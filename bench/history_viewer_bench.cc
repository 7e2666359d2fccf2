// Opening the history viewer on a call file of 10 and of 1,000,000 records,
// to the first screen and out again with Esc, and moving by one row, by
// one page, to a day, and to the calls of one node alone. The viewer reads only the records it shows, so the figures for
// 1,000,000 records match those of 22 (one full page, the same 20 rows
// drawn) and stay close to those of 10 (10 rows drawn); the counters give
// the record reads per iteration.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "counting_file_system.h"
#include "scratch_directory.h"
#include "history/call_record.h"
#include "history/call_record_stream.h"
#include "history/history_files.h"
#include "base/packed_date_time.h"
#include "platform/posix_file_system.h"
#include "screens/history_viewer.h"

namespace {

using namespace vamo;

using bench::CountingFileSystem;
using bench::Keys;

// A mailer directory with an outbound history of the given length.
const std::string& Directory(long records) {
  static std::map<long, std::unique_ptr<bench::ScratchDirectory>> directories;
  auto& scratch = directories[records];
  if (scratch) return scratch->path();
  scratch = std::make_unique<bench::ScratchDirectory>("vamo_viewer_bench");
  const std::string& directory = scratch->path();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(records) * kCallRecordSize);
  for (long n = 0; n < records; ++n) {
    CallRecord record;
    // In time order, as a history is: spread over 1 to 28 January 1993.
    const long hour = n * 28 * 24 / records;
    record.endTime = PackDateTime(1993, 1, static_cast<int>(1 + hour / 24),
                                  static_cast<int>(hour % 24), static_cast<int>(n % 60), 0);
    record.zone = 2;
    record.net = static_cast<std::int16_t>(n % 1000);
    record.node = static_cast<std::int16_t>(n % 30000);
    record.bytesReceived = static_cast<std::int32_t>(n);
    const auto encoded = EncodeCallRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  std::FILE* file = std::fopen((directory + "/SAVEOUT.HIS").c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return directory;
}

void Run(benchmark::State& state, const std::vector<KeyPress>& keys) {
  const std::string& directory = Directory(state.range(0));
  CountingFileSystem files;
  const HistoryNames names{"SAVEIN.HIS", "SAVEOUT.HIS", "TRANSFER.HIS"};
  Nodelist nodelist;
  const TariffSettings tariff;
  for (auto _ : state) {
    Keys input(keys);
    Screen screen(input);
    ViewerSetup setup{files, directory, names, nodelist, tariff, {}};
    benchmark::DoNotOptimize(RunHistoryViewer(screen, setup));
  }
  state.counters["reads"] =
      benchmark::Counter(static_cast<double>(files.reads), benchmark::Counter::kAvgIterations);
}

// "d" and a day in the middle of the history, then Enter: the search for
// its first call, then the page around it.
void BM_OpenAndGoToDay(benchmark::State& state) {
  std::vector<KeyPress> keys{CharacterKey('d')};
  for (char c : std::string("1993-01-15")) keys.push_back(CharacterKey(c));
  keys.push_back(kEnterKey);
  Run(state, keys);
}
// "f" on the last call: one pass over the file for the node's calls and
// totals, then its last page; moving among them reads what it draws.
void BM_OpenAndFilter(benchmark::State& state) { Run(state, {CharacterKey('f')}); }
void BM_OpenFilterAndPageUp(benchmark::State& state) {
  Run(state, {CharacterKey('f'), kPageUpKey});
}
// What one pass over the whole file reads, to compare the filter with.
void BM_BaselineOnePass(benchmark::State& state) {
  const std::string& directory = Directory(state.range(0));
  CountingFileSystem files;
  for (auto _ : state) {
    OpenResult opened = files.Open(directory + "/SAVEOUT.HIS", OpenMode::kRead);
    CallRecordStream stream(*opened.file);
    CallRecord record;
    std::uint64_t seconds = 0;
    while (stream.Next(record)) seconds += record.seconds;
    benchmark::DoNotOptimize(seconds);
  }
  state.counters["reads"] =
      benchmark::Counter(static_cast<double>(files.reads), benchmark::Counter::kAvgIterations);
}
void BM_OpenToFirstScreen(benchmark::State& state) { Run(state, {}); }
void BM_OpenAndMoveUpOneRow(benchmark::State& state) { Run(state, {kUpKey}); }
void BM_OpenAndPageUp(benchmark::State& state) { Run(state, {kPageUpKey}); }

BENCHMARK(BM_OpenToFirstScreen)->Arg(10)->Arg(22)->Arg(1000000);
BENCHMARK(BM_OpenAndMoveUpOneRow)->Arg(10)->Arg(22)->Arg(1000000);
BENCHMARK(BM_OpenAndPageUp)->Arg(10)->Arg(22)->Arg(1000000);
BENCHMARK(BM_OpenAndGoToDay)->Arg(22)->Arg(1000000);
BENCHMARK(BM_BaselineOnePass)->Arg(1000000);
BENCHMARK(BM_OpenAndFilter)->Arg(1000000);
BENCHMARK(BM_OpenFilterAndPageUp)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
