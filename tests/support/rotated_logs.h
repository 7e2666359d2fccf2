#pragma once
// The mailer's log as logrotate leaves it, and the logs of tests/scan/fixtures.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/gzip_text.h"
#include "support/status_log_scan_harness.h"

namespace vamo::testing {

// logrotate renames the log (nocreate) and the mailer begins a new one at
// its next line: rotated holds the old files' texts, oldest first, the
// newest as <log>.1 and the older ones compressed (<log>.2.gz ...), as
// Debian's delaycompress leaves them. A log of "-" is not made yet.
inline void Rotate(ScanHarness& h, const std::vector<std::string>& rotated,
                   const std::string& log) {
  const std::string& path = h.settings.statusLogPath;
  for (std::size_t i = 0; i < rotated.size(); ++i) {
    const std::size_t number = rotated.size() - i;
    if (number == 1)
      h.fake.files.Put(path + ".1", rotated[i]);
    else
      h.fake.files.PutBytes(path + "." + std::to_string(number) + ".gz", Gzip(rotated[i]));
  }
  h.fake.files.files.erase(path);
  if (log != "-") h.SetLogText(log);
}

// Logs of binkd 1.1a-115 on loopback, each node's log before and after a
// rotation one after the other: a (2:5020/1) is called by everyone, b
// (2:5020/2, AKAs 2:5021/20 and 2:5020/2.1) calls a and is called by it,
// also once at the same time as c (2:5020/3) calls a; c's first session
// with a big file is killed on a's side and resumed; e (2:5020/5) calls a
// with a wrong password; b's calls to d (2:5020/4) are refused.
inline std::string Fixture(const std::string& name) {
  const auto path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "scan" / "fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vamo::testing
