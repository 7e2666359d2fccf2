/*
 * Builds the platform services once, bundles them in one Os for RunVamop and returns its result as
 * the process exit code.
 */
#include <string>
#include <vector>

#include "app/driver.h"
#include "platform/posix_file_system.h"
#include "platform/system_services.h"
#include "textui/terminal_backend.h"

int main(int argc, char** argv) {
  vamo::IgnoreFileSizeSignal();
  vamo::PosixFileSystem files;
  vamo::SystemClock clock;
  vamo::ProcessEnvironment environment;
  // Escape sequences only for a terminal that terminfo can drive.
  const bool terminal = vamo::TerminalCanBeDriven();
  // ColourWanted is asked only when the terminal can be driven; otherwise colour stays off
  // whatever it would say.
  vamo::StdioConsole console(stdout, terminal, terminal && vamo::ColourWanted());
  vamo::CursesTerminal screen;
  vamo::Os os{files, clock, environment, console};
  return vamo::RunVamop(std::vector<std::string>(argv + 1, argv + argc), os, &screen,
                        vamo::ErrorTerminalWidth());
}
