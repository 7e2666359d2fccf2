// vamohtml: the call history of the mailer directory as one web page.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/version.h"
#include "export/html_run.h"
#include "platform/posix_file_system.h"
#include "platform/system_services.h"

namespace {

class StdoutSink : public vamo::TextSink {
 public:
  bool Write(std::string_view text) override {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
        std::fflush(stdout) == 0)
      return true;
    failure_ = std::strerror(errno);
    return false;
  }
  std::string FailureReason() const override { return failure_; }

 private:
  std::string failure_;
};

}  // namespace

int main(int argc, char** argv) {
  vamo::IgnoreFileSizeSignal();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (vamo::AsksForVersion(arguments)) {
    std::puts(vamo::VersionLineOf("vamohtml").c_str());
    return 0;
  }
  vamo::PosixFileSystem files;
  vamo::SystemClock clock;
  vamo::ProcessEnvironment environment;
  // The help goes to standard output, every message to standard error.
  vamo::StdioConsole console(stdout, false, false);
  vamo::Os os{files, clock, environment, console};
  StdoutSink standardOutput;
  return vamo::RunVamohtml(arguments, os, standardOutput);
}
