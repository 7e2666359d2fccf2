#pragma once
// One kind of mailer log as a scan reads it. The scan engine (scan_engine.h)
// and the run around it (mailer_log_scan.h) are the same for every mailer;
// a mailer's log needs only its reader, a class with the members ReadAll
// names, and LogOf<that reader> handed to ScanMailerLog.

#include "scan/scan_engine.h"

namespace vamo {

class MailerLog {
 public:
  virtual ~MailerLog() = default;
  // Runs the log's lines, from where the engine stands, through the engine
  // with this mailer's reader. Called once a scan: the lines themselves go
  // through no virtual call.
  virtual void ReadLines(ScanEngine& engine) const = 0;
};

template <class Reader>
class LogOf final : public MailerLog {
 public:
  void ReadLines(ScanEngine& engine) const override {
    Reader reader(engine);
    engine.ReadAll(reader);
  }
};

}  // namespace vamo
