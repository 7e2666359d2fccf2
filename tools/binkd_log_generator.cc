// Writes a made-up log of a busy binkd system (tools/lib/binkd_log_generator.h).
// The same arguments give the same log. For the benchmark and the tests.
//
//   binkd_log_generator OUTPUT SESSIONS DAYS YEAR MONTH DAY [SEED [SYSTEMS]]
//
// The log covers DAYS days ending on YEAR-MONTH-DAY, with SYSTEMS links
// (default 60). It says on standard output what the log holds: "sessions:
// <outbound> outbound, <inbound> inbound (<failed> failed), <killed> killed,
// <refused> refused".

#include <cstdio>
#include <string>

#include "lib/binkd_log_generator.h"

int main(int argc, char** argv) {
  if (argc < 7 || argc > 9) {
    std::fprintf(stderr, "usage: %s OUTPUT SESSIONS DAYS YEAR MONTH DAY [SEED [SYSTEMS]]\n",
                 argv[0]);
    return 1;
  }
  vamo::BinkdLogPlan plan;
  plan.sessions = std::stoll(argv[2]);
  plan.days = std::stoi(argv[3]);
  plan.lastYear = std::stoi(argv[4]);
  plan.lastMonth = std::stoi(argv[5]);
  plan.lastDay = std::stoi(argv[6]);
  if (argc >= 8) plan.seed = static_cast<std::uint32_t>(std::stoul(argv[7]));
  if (argc == 9) plan.systems = std::stoi(argv[8]);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  vamo::BinkdLogTally tally;
  if (!vamo::WriteBinkdLog(plan, out, &tally)) {
    std::fprintf(stderr, "no sessions, days or systems asked for\n");
    std::fclose(out);
    return 1;
  }
  if (std::fclose(out) != 0) return 1;
  std::printf("sessions: %lld outbound, %lld inbound (%lld failed), %lld killed, %lld refused\n",
              static_cast<long long>(tally.outbound), static_cast<long long>(tally.inbound),
              static_cast<long long>(tally.failed), static_cast<long long>(tally.killed),
              static_cast<long long>(tally.refused));
  return 0;
}
