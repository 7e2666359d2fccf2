#include <cstdio>
#include <string>
#include <vector>

#include "base/version.h"
#include "converter/xfer_conversion.h"
#include "platform/posix_file_system.h"
#include "platform/system_services.h"

int main(int argc, char** argv) {
  vamo::IgnoreFileSizeSignal();
  vamo::PosixFileSystem files;
  vamo::SystemClock clock;
  vamo::ProcessEnvironment environment;
  vamo::StdioConsole console;
  vamo::Os os{files, clock, environment, console};
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  if (vamo::AsksForVersion(arguments)) {
    std::puts(vamo::VersionLineOf("xferconv").c_str());
    return 0;
  }
  return vamo::RunXferConv(arguments, os);
}
