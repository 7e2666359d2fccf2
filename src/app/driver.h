#pragma once
// The run of vamop from start to exit: banner, mailer directory, settings,
// mailer configuration, command words, then the selected actions in their
// fixed order, and the closing line.

#include <string>
#include <vector>

#include "base/version.h"
#include "frame/mailer_config.h"
#include "frame/mailer_config_reader.h"
#include "frame/run_end.h"
#include "app/run_selection.h"
#include "frame/tariff_settings.h"
#include "history/history_files.h"
#include "history/kept_files.h"
#include "scan/status_log_scanner.h"
#include "nodelist/nodelist.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/os.h"
#include "screens/history_viewer.h"
#include "textui/terminal.h"

namespace vamo {

inline constexpr char kProgramName[] = "VAMO";
inline constexpr const char* kProgramVersion = kVamoVersion;

// Everything a step of the run needs; settled before the actions run and
// unchanged by them.
struct RunState {
  std::string mailerDirectory;
  TariffSettings tariff;
  MailerConfig mailer;
  HistoryNames historyNames;
  KeptFiles keptFiles;  // no report or bulletin may replace one of them
  LocalDateTime today;
  RunSelection selection;
  std::vector<std::string> arguments;
  // -q / --quiet: nothing on standard output unless something goes wrong;
  // the run's console then drops all but errors and warnings already.
  bool quiet = false;
  // Columns of the terminal for the progress line of a long scan; 0: no
  // terminal, or --quiet, and no progress line.
  int progressWidth = 0;
  Nodelist nodelist;  // open from the start of the run to its end
};

// Settles everything the actions read, from the mailer directory to the
// command words; state.arguments must be set. Ends the run when root may not
// work in the mailer directory, or VAMO.CFG or the mailer configuration is
// missing.
[[nodiscard]] MaybeRunEnd PrepareRun(Os& os, RunState& state);

// The screens the viewer opens with Alt-G, Alt-T and Alt-D, over the run's
// values.
ViewerScreens OtherScreens(Os& os, RunState& state);

// The line after a scan: "Scanned 1.234 new log lines: 12 outbound and 7
// inbound calls over 3 days".
std::string ScanCountsLine(const ScanCounts& counts);

// One whole run; arguments without the program name. The viewer runs on the
// terminal; without one (null) it says so and the run goes on. A long scan
// shows its progress on a terminal of progressWidth columns that errors go
// to (0: none). Returns the exit code.
int RunVamop(const std::vector<std::string>& arguments, Os& os,
             Terminal* terminal = nullptr, int progressWidth = 0);

}  // namespace vamo
