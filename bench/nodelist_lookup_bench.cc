// Node lookups on a compiled nodelist of 50,000 nodes, in random order: the
// way the scan and the node window use it (LookUpNode, served from memory),
// and the index search alone from memory and from the file with one read per
// tree level, the baseline.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "history/call_cost.h"
#include "lib/nodelist_compiler.h"
#include "lib/nodelist_generator.h"
#include "platform/posix_file_system.h"
#include "platform/quiet_console.h"
#include "scratch_directory.h"

namespace {

using namespace vamo;

// Times lookups over one nodelist that is generated, compiled and written to a scratch directory
// once, then shared by the benchmarks below. The constructor prepares each route to the index: the
// opened nodelist for LookUpNode, and a memory copy and an open file for the bare search. Each
// benchmark fetches the fixture before its timed loop, so the setup is not measured, and walks the
// same shuffled addresses from the start.
struct Fixture {
  Fixture() {
    entries = ParseNodelistText(GenerateNodelistText(50000, 7));
    const CompiledNodelist compiled = CompileNodelist(entries, 20);
    for (const auto& [name, bytes] :
         {std::pair{"NODEX.NDX", &compiled.index}, std::pair{"NODEX.DAT", &compiled.data}}) {
      // The handle lives for one pass of the loop, so it is released before the same file is
      // opened for reading below.
      auto file = files.Open(JoinPath(directory, name), OpenMode::kCreateReplace).file;
      if (!file || !file->WriteAt(0, *bytes)) std::abort();
    }
    if (OpenNodelist(files, console, directory + "/", nodelist)) std::abort();
    indexFile = files.Open(JoinPath(directory, "NODEX.NDX"), OpenMode::kRead).file;
    // compiled ends with the constructor; the search in memory needs a copy that lives as long as
    // the fixture.
    indexBytes = compiled.index;
    addresses.clear();
    for (const NodelistEntry& entry : entries) addresses.push_back(entry.address);
    std::shuffle(addresses.begin(), addresses.end(), std::mt19937(1));
    tariff.phoneTable = {{"49-228-", 1}, {"49-2222", 2}, {"49-2225", 2}, {"49-2241", 2},
                         {"49-221", 2},  {"49-30", 3},   {"49-", 3},     {"31-", 4},
                         {"32-", 4},     {"41-", 4},     {"43-", 4},     {"44-", 4},
                         {"1-", 5},      {"61-", 5}};
  }

  PosixFileSystem files;
  SilentConsole console;
  // Members are initialised in this order, before the constructor's body runs: scratch must
  // precede directory, which refers to its path.
  bench::ScratchDirectory scratch{"vamo_nodelist_bench"};
  const std::string& directory = scratch.path();
  std::vector<NodelistEntry> entries;
  std::vector<NodeAddress> addresses;
  Nodelist nodelist;
  std::unique_ptr<RandomAccessFile> indexFile;
  std::vector<std::uint8_t> indexBytes;
  TariffSettings tariff;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_LookUpNode(benchmark::State& state) {
  Fixture& f = Shared();
  NodeSummary summary;
  std::size_t i = 0;
  for (auto _ : state) {
    const NodeLookup found = LookUpNode(f.nodelist, f.tariff, f.addresses[i], summary);
    if (!found.found) state.SkipWithError("node not found");
    benchmark::DoNotOptimize(summary.tariffZone);
    // Wraps to the first address after the last, as the iteration count may exceed the number of
    // nodes.
    if (++i == f.addresses.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookUpNode);

void BM_FindNodeOffsetInMemory(benchmark::State& state) {
  Fixture& f = Shared();
  MemoryBlockSource blocks(f.indexBytes);
  std::size_t i = 0;
  for (auto _ : state) {
    // Uses the offset only to keep the search from being optimized away; a miss is not reported
    // here, unlike in BM_LookUpNode.
    benchmark::DoNotOptimize(FindNodeOffset(blocks, f.addresses[i]).offset);
    if (++i == f.addresses.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNodeOffsetInMemory);

void BM_FindNodeOffsetReadPerLevel(benchmark::State& state) {
  Fixture& f = Shared();
  FileBlockSource blocks(*f.indexFile);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindNodeOffset(blocks, f.addresses[i]).offset);
    if (++i == f.addresses.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNodeOffsetReadPerLevel);

}  // namespace

BENCHMARK_MAIN();
