#pragma once
// Made-up logs of a busy binkd system, as binkd 1.1a writes them at loglevel
// 4: a server manager taking calls and a client manager polling, their
// session processes' lines interleaved, sessions both ways with files sent
// and received, AKAs (some busy), resumed files, refused connections, wrong
// passwords, busy remotes, connections reset, killed session processes and
// now and then a restart of binkd; process ids grow and wrap, so ids come
// again. The same plan gives the same log. For the benchmarks and tests.

#include <cstdint>
#include <cstdio>

namespace vamo {

struct BinkdLogPlan {
  std::int64_t sessions = 0;  // sessions started (refused connections among them)
  int days = 1;               // the log covers this many days ...
  int lastYear = 2026;        // ... ending on this date
  int lastMonth = 1;
  int lastDay = 1;
  std::uint32_t seed = 1993;
  int systems = 60;  // the links of the system: 2:5020/1 ... with their AKAs
};

// What the log holds, counted as binkd's own binary log would count it: a
// session that reached its "done" line is one session record, OK or failed.
struct BinkdLogTally {
  std::int64_t outbound = 0;  // "done (to ..." lines
  std::int64_t inbound = 0;   // "done (from ..." and "done (?, ..." lines
  std::int64_t failed = 0;    // of both, those that say "failed"
  std::int64_t killed = 0;    // session processes ended by a signal, no "done"
  std::int64_t refused = 0;   // calls nobody answered, no session
};

// Writes the log of plan to out; false when the plan asks for no session or
// no day, or for no system.
[[nodiscard]] bool WriteBinkdLog(const BinkdLogPlan& plan, std::FILE* out,
                                 BinkdLogTally* tally = nullptr);

}  // namespace vamo
