// Writes a BinkleyTerm status log of made-up mail calls between the nodes of
// a nodelist text. The same arguments give the same log. For the sample
// mailer directory and the benchmark.
//
//   status_log_generator NODELIST_TEXT OUTPUT CALLS DAYS YEAR MONTH DAY [SEED [SYSTEMS [regular]]]
//
// The log covers DAYS days ending on YEAR-MONTH-DAY. With SYSTEMS, the calls
// go to and come from only that many of the nodelist's nodes (and their
// points); without it (or 0), from any node. "regular" makes the very regular
// log instead: every call alike, to one of five systems.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "lib/nodelist_compiler.h"
#include "lib/status_log_generator.h"

int main(int argc, char** argv) {
  if (argc < 8 || argc > 11 || (argc == 11 && std::string(argv[10]) != "regular")) {
    std::fprintf(stderr,
                 "usage: %s NODELIST_TEXT OUTPUT CALLS DAYS YEAR MONTH DAY"
                 " [SEED [SYSTEMS [regular]]]\n",
                 argv[0]);
    return 1;
  }
  std::ifstream nodelistFile(argv[1], std::ios::binary);
  if (!nodelistFile) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << nodelistFile.rdbuf();
  vamo::StatusLogPlan plan;
  plan.calls = std::stoll(argv[3]);
  plan.days = std::stoi(argv[4]);
  plan.lastYear = std::stoi(argv[5]);
  plan.lastMonth = std::stoi(argv[6]);
  plan.lastDay = std::stoi(argv[7]);
  if (argc >= 9) plan.seed = static_cast<std::uint32_t>(std::stoul(argv[8]));
  if (argc >= 10) plan.systems = std::stoi(argv[9]);
  plan.regular = argc == 11;

  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  if (!vamo::WriteStatusLog(vamo::ParseNodelistText(text.str()), plan, out)) {
    std::fprintf(stderr, "no nodes in %s, or no calls or days asked for\n", argv[1]);
    std::fclose(out);
    return 1;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
