#pragma once
// One kind of mailer log as a scan reads it. The scan engine (scan_engine.h)
// and the run around it (mailer_log_scan.h) are the same for every mailer;
// a mailer's log needs only its reader, a class with the members ReadAll
// names, WordOnTheLog() and kLogName, and LogOf<that reader> handed to ScanMailerLog.

#include <string>
#include <string_view>

#include "scan/scan_engine.h"

namespace vamo {

class MailerLog {
 public:
  virtual ~MailerLog() = default;
  // Runs the log's lines, from where the engine stands, through the engine
  // with this mailer's reader. Called once a scan: the lines themselves go
  // through no virtual call. Gives a line for the sysop when many lines gave
  // no call: what the log looks like instead; else empty.
  virtual std::string ReadLines(ScanEngine& engine) const = 0;
  // The log in the sysop's words: "the status log".
  virtual std::string_view name() const = 0;
};

template <class Reader>
class LogOf final : public MailerLog {
 public:
  std::string ReadLines(ScanEngine& engine) const override {
    Reader reader(engine);
    engine.ReadAll(reader);
    return reader.WordOnTheLog();
  }
  std::string_view name() const override { return Reader::kLogName; }
};

}  // namespace vamo
