#pragma once
// Made-up BinkleyTerm status logs between the nodes of a nodelist text:
// outbound and inbound calls, rings, human callers, failed dials, session
// chatter, transfers both ways, unknown systems, points and calls over
// midnight, in the mailer's fixed columns. The same plan gives the same log.
// For the sample mailer directory, the tests and the benchmarks.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "lib/nodelist_compiler.h"

namespace vamo {

struct StatusLogPlan {
  std::int64_t calls = 0;
  int days = 1;           // the log covers this many days ...
  int lastYear = 1993;    // ... ending on this date
  int lastMonth = 1;
  int lastDay = 1;
  std::uint32_t seed = 1993;
};

// Writes the log of plan to out, calling the nodes of entries (zone, region
// and net coordinators are left out). False when entries holds no node.
[[nodiscard]] bool WriteStatusLog(const std::vector<NodelistEntry>& entries,
                                  const StatusLogPlan& plan, std::FILE* out);

}  // namespace vamo
