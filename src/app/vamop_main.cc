#include <string>
#include <vector>

#include "app/driver.h"
#include "platform/posix_file_system.h"
#include "platform/system_services.h"

int main(int argc, char** argv) {
  vamo::PosixFileSystem files;
  vamo::SystemClock clock;
  vamo::ProcessEnvironment environment;
  vamo::StdioConsole console;
  vamo::Os os{files, clock, environment, console};
  return vamo::RunVamop(std::vector<std::string>(argv + 1, argv + argc), os);
}
