#pragma once
// A mailer directory in memory for scanning status logs in tests: the log is
// written line by line, the scan runs with a pricer that records its calls,
// and the history files are read back as records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/node_address.h"
#include "history/call_record.h"
#include "history/day_record.h"
#include "scan/status_log_scanner.h"
#include "support/fake_os.h"

namespace vamo::testing {

// One log line in the mailer's columns: mark, stamp "dd Mon hh:mm:ss",
// "BINK", message.
std::string LogLine(char mark, std::string_view stamp, std::string_view message);

// The lines of one whole call with a file received: direction 'o' dials
// address, anything else is an incoming call; stamp is "dd Mon hh:mm" and
// the lines fall in its minute.
std::vector<std::string> CallLines(const std::string& stamp, char direction,
                                   const std::string& address);

class ScanHarness {
 public:
  // Today is 15 Dec 1993, 12:00.
  ScanHarness();

  // The whole log text; every line ends with "\n".
  void SetLog(const std::vector<std::string>& lines);
  void SetLogText(std::string_view text);
  // Runs one scan.
  MaybeRunEnd Scan();
  // The same, through files: a test's own double over fake.files.
  MaybeRunEnd ScanThrough(FileSystem& files);

  std::vector<CallRecord> Inbound() const;
  std::vector<CallRecord> Outbound() const;
  std::vector<DayRecord> Days() const;
  PackedDateTime ResumeMark() const;

  FakeOs fake;
  ScanSettings settings;
  bool binkd = false;  // the log is binkd's
  std::vector<CallEnd> questions;  // every call priced, in order
  // The pricer answers day * 100 + hour, so a record shows when it was priced.
  static std::uint16_t Price(int day, int hour) {
    return static_cast<std::uint16_t>(day * 100 + hour);
  }
};

// A harness whose log is binkd's (/mail/binkd, with REMOTES.VAM), today
// 5 Jan 2027, the day of the logs in tests/scan/fixtures.
ScanHarness BinkdHarness();

}  // namespace vamo::testing
