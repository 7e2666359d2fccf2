#include "app/driver.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "app/argument_check.h"
#include "app/build_stamp.h"
#include "app/scan_progress.h"
#include "platform/quiet_console.h"

#include "frame/binkd_setup.h"
#include "frame/line_rules.h"
#include "frame/mailer_config_reader.h"
#include "frame/run_end.h"
#include "frame/tariff_settings_reader.h"
#include "history/call_cost.h"
#include "history/history_lock.h"
#include "history/remote_systems.h"
#include "nodelist/nodelist.h"
#include "scan/binkd_log_reader.h"
#include "scan/mailer_log_scan.h"
#include "scan/status_log_scanner.h"
#include "mailerstats/mailer_statistics.h"
#include "reports/bulletins.h"
#include "reports/summary_report.h"
#include "reports/traffic_report.h"
#include "screens/viewer_screens.h"
#include "screens/viewer_session.h"

namespace vamo {
namespace {

constexpr std::uint8_t kNormalAttribute = 7;    // light grey on black
constexpr std::uint8_t kClosingAttribute = 14;  // yellow on black

constexpr std::string_view kUsage[] = {
    "Usage: vamop [command words] [options]",
    "Without a command word vamop scans the mailer's status log into the call",
    "history and then shows the history viewer.",
    "",
    "Command words (any order, upper or lower case):",
    "  VIEW            show the history without scanning the log first",
    "  PACK            scan the log only, do not open the viewer",
    "  REPORT [node]   write the traffic report of a node, a group or all nodes",
    "  SUMMARY         write the summary report SUMMARY.REP",
    "  BULLETIN        write the usage bulletins MAILI/MAILO .ASC and .ANS",
    "  GLANCE          copy the newest day's figures into BINKLEY.SCD",
    "",
    "REPORT: the word right after REPORT is the node: an address or part of one",
    "(2:240/5 also selects its points and 2:240/51), \":\" for all nodes; none",
    "gives all nodes too. File: the node with \"_\" for \": / .\" plus .REP",
    "(ALLNODES.REP for all nodes), in the current directory. Options:",
    "  -M<n>           start n months before this month (default 1; 0 this month)",
    "  -P<n>           cover n months (default 1)",
    "  -D              a line for every call",
    "  -I              incoming calls only     -O   outgoing calls only",
    "  -F<file>        write <file> instead",
    "  example: vamop REPORT 2:240/5 -M3 -P3 -D   (the last three months)",
    "",
    "History viewer keys (full screen, 80x24 or larger; F1 or ? lists them there):",
    "  Up Down PgUp PgDn Home End   move through the calls (PgUp/PgDn: a page)",
    "  Enter           node information of the call; there Alt-A corrects the",
    "                  call's address (Enter takes it, Esc keeps the old one;",
    "                  stored when the window closes)",
    "  Alt-S           swap between outbound and inbound calls",
    "  /  n            find the next call to an address (or its beginning); again",
    "  F1  ?           the keys of the screen in front",
    "  Esc  q          leave the viewer",
    "  Alt-G           usage graph: connect time per hour of an average day",
    "  Alt-T           summary: totals, and averages per call and per day",
    "                  (both close on any key)",
    "  Alt-D           today at a glance: the newest day of the day file; there",
    "                  Left Right Home End step through the days, Alt-S shows",
    "                  the totals of all days, Alt-A the average day, and any",
    "                  other key closes it",
    "",
    "BULLETIN options:",
    "  /D<dir>         write the bulletins into <dir> (bare /D: the root directory)",
    "  /OPUS           name them .BBS and .GBS",
    "  example: vamop BULLETIN /D/srv/bbs/text /OPUS",
    "",
    "Options:",
    "  /C<file>        read <file> instead of BINKLEY.CFG",
    "  /EE             use the history files without the task number",
    "  -q, --quiet     nothing on standard output after a good run (for cron);",
    "                  warnings and errors still go to standard error",
    "  -h, --help      show this text",
    "  --version       show the version",
    "",
    "The mailer directory (VAMO.CFG, BINKLEY.CFG, history files) is taken from",
    "the environment variable BINKLEY, or else the current directory.",
};

std::string VersionLine() {
  return std::string(kProgramName) + " " + kProgramVersion;
}

// -h, --help and --version answer without touching any file or the screen.
std::optional<int> AnswerInformationRequest(
    const std::vector<std::string>& arguments, Console& console) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      for (std::string_view line : kUsage) WriteLine(console, line);
      return 0;
    }
    if (argument == "--version") {
      WriteLine(console, VersionLine());
      return 0;
    }
  }
  return std::nullopt;
}

void ShowBanner(Console& console) {
  console.ClearScreen();
  console.SetAttribute(kNormalAttribute);
  WriteLine(console, VersionLine() + "  call accounting for BinkleyTerm");
  WriteLine(console, "Compiled : " + BuildStamp());
}

}  // namespace

MaybeRunEnd PrepareRun(Os& os, RunState& state) {
  state.mailerDirectory = FindMailerDirectory(os.environment);
  if (const auto refusal = os.environment.WorkAsOwnerOf(state.mailerDirectory)) {
    WriteErrorLine(os.console, *refusal);
    return RunEnd{1};
  }
  if (auto end = ReadTariffSettings(os, state.mailerDirectory, state.tariff))
    return end;
  // The mailer's configuration, or binkd's in its place.
  std::string configPath = JoinPath(state.mailerDirectory, MailerConfigName(state.arguments));
  const bool binkd = !state.tariff.binkdConfigPath.empty();
  if (binkd) {
    if (auto end = ReadBinkdSetup(os, state.mailerDirectory, state.arguments, state.tariff,
                                  state.mailer, configPath))
      return end;
  } else if (auto end = ReadMailerConfig(os, state.mailerDirectory, state.arguments,
                                         state.mailer)) {
    return end;
  }
  if (!state.tariff.nodelistDirectory.empty())
    state.mailer.nodelistDirectory = state.tariff.nodelistDirectory;
  // A binkd system may run without a nodelist: none named and none in the
  // mailer directory, every call is priced as one to a node not listed.
  bool withNodelist = true;
  if (binkd && state.mailer.nodelistDirectory.empty()) {
    for (const char* name : {kNodelistDataName, kNodelistIndexName})
      withNodelist = withNodelist && os.files.Examine(JoinPath(state.mailerDirectory, name));
  }
  PlaceInMailerDirectory(state.mailerDirectory, state.mailer);
  if (HasWord(state.arguments, "/EE")) {
    state.mailer.taskText.clear();
    state.mailer.taskNumber = 0;
  }
  // The task text goes into the history file names: anything but a number
  // could lead them out of the mailer directory ("1/../../x").
  if (!state.mailer.taskText.empty() && !ParseTaskNumber(state.mailer.taskText)) {
    WriteErrorLine(os.console, "TASKNUMBER " + state.mailer.taskText + " in " +
                              MailerConfigName(state.arguments) +
                              " is not a task number");
    return RunEnd{1};
  }
  state.historyNames = HistoryFileNames(state.mailer.taskText);
  state.keptFiles = KeptFilesOfRun(state.mailerDirectory, configPath, state.mailer);

  // The nodelist stays open to the end of the run.
  if (withNodelist) {
    if (auto end = OpenNodelist(os.files, os.console, state.mailer.nodelistDirectory,
                                state.nodelist))
      return end;
  }

  state.today = os.clock.Now();
  state.selection = ReadRunSelection(state.arguments);
  return std::nullopt;
}

std::string ScanCountsLine(const ScanCounts& counts) {
  const auto number = [](std::int64_t value) {
    std::string digits = std::to_string(value);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
      digits.insert(static_cast<std::size_t>(at), ".");
    return digits;
  };
  return "Scanned " + number(counts.newLines) +
         (counts.newLines == 1 ? " new log line: " : " new log lines: ") +
         number(counts.outboundCalls) + " outbound and " + number(counts.inboundCalls) +
         " inbound calls over " + number(counts.days) + (counts.days == 1 ? " day" : " days");
}

namespace {

// A clock that only goes forward, for the progress line.
double SecondsSinceBoot() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long a scan runs before its progress line shows up. The end-to-end
// test of the line sets VAMO_TEST_PROGRESS_AFTER (seconds, 0 for at once),
// so that what it sees does not hang on how fast the machine scans; it is
// no setting for users, and anything but a plain number leaves the second.
double ProgressQuietSeconds(Environment& environment) {
  const std::optional<std::string> value = environment.Variable("VAMO_TEST_PROGRESS_AFTER");
  if (!value || value->empty() || value->size() > 3) return ProgressConsole::kQuietSeconds;
  for (const char c : *value)
    if (c < '0' || c > '9') return ProgressConsole::kQuietSeconds;
  return std::stod(*value);
}

// The new lines of the mailer's status log into the history, every call
// priced by the tariff. When the nodelist index fails on the way, the scan
// records nothing (it would record calls without their cost) and the run
// ends with code 1.
// A history file the scan could not use (a day file that is a directory,
// say) is said and leaves the history as it was: the viewer and the reports
// still run on it, and the run ends with the scan's exit code (historyFault).
MaybeRunEnd ScanTheLog(Os& os, RunState& state, MaybeRunEnd& historyFault) {
  ScanSettings settings;
  settings.inboundPath = JoinPath(state.mailerDirectory, state.historyNames.inbound);
  settings.outboundPath = JoinPath(state.mailerDirectory, state.historyNames.outbound);
  settings.dayPath = JoinPath(state.mailerDirectory, state.historyNames.days);
  const ScanKeepNames keep = ScanKeepFileNames(state.mailer.taskText);
  settings.resumePointPath = JoinPath(state.mailerDirectory, keep.resumePoint);
  settings.journalPath = JoinPath(state.mailerDirectory, keep.journal);
  settings.remoteSystemsPath = JoinPath(state.mailerDirectory, kRemoteSystemsName);
  settings.statusLogPath = state.mailer.statusLogPath;
  settings.taskNumber = state.mailer.taskNumber;
  settings.today = state.today;
  // On a terminal a long scan shows how far it has got; whatever else it
  // writes meanwhile goes through the progress line's console.
  std::optional<ProgressConsole> progress;
  if (state.progressWidth > 0)
    progress.emplace(os.console, SecondsSinceBoot, state.progressWidth,
                     ProgressQuietSeconds(os.environment));
  Console& console = progress ? static_cast<Console&>(*progress) : os.console;
  settings.progress = progress ? &*progress : nullptr;
  Os scanOs{os.files, os.clock, os.environment, console};
  CostContext cost = MakeCostContext(state.tariff, state.mailer.ownZone,
                                     state.nodelist, console);
  settings.pricingFailed = [&cost] { return cost.end.has_value(); };
  settings.expectCall = [&cost](const NodeAddress& address) { ExpectCall(cost, address); };
  ScanCounts counts;
  const MaybeRunEnd end =
      state.tariff.binkdConfigPath.empty()
          ? ScanStatusLog(scanOs, settings, PriceBy(cost), &counts)
          : ScanMailerLog(scanOs, settings, PriceBy(cost), LogOf<BinkdLogReader>{}, &counts);
  if (progress) progress->Clear();
  if (const auto unplaced = UnplacedCallsLine(cost)) WriteErrorLine(os.console, *unplaced);
  if (end) {
    if (!counts.historyAsItWas) return end;
    historyFault = end;
  }
  if (counts.logRead) WriteLine(os.console, ScanCountsLine(counts));
  return cost.end;
}

// How the actions ended: a Part may end the run early with its own code;
// a report or bulletin file that could not be written turns a normal end
// into exit code 1, so that a cron job does not take it for success.
struct ActionsOutcome {
  MaybeRunEnd end;
  bool fileNotWritten = false;
  MaybeRunEnd historyFault;  // the scan's, when the run went on without it
};

constexpr int kFileNotWrittenCode = 1;

// The selected actions, always in this order: the scan first, so the viewer
// and the reports already see the calls it finds. Any action may end the run.
ActionsOutcome RunActions(Os& os, RunState& state, Terminal* terminal) {
  ActionsOutcome outcome;
  if (!state.selection.skipScan) {
    if ((outcome.end = ScanTheLog(os, state, outcome.historyFault))) return outcome;
  }
  if (!state.selection.noViewer) {
    ViewerSetup setup{os.files, state.mailerDirectory, state.historyNames,
                      state.nodelist, state.tariff, OtherScreens(os, state), &os.clock,
                      state.mailer.ownZone};
    if ((outcome.end = RunViewerSession(terminal, os.console, setup))) return outcome;
  }
  // The reports and bulletins read the history while no other run changes
  // it; GLANCE writes BINKLEY.SCD as one writer of the history's directory.
  HistoryLock readLock;
  if (state.selection.summaryReport || state.selection.trafficReport ||
      state.selection.bulletins) {
    readLock = LockHistory(os.files, os.console, state.mailerDirectory, LockKind::kShared);
    if ((outcome.end = readLock.end)) return outcome;
  }
  if (state.selection.summaryReport) {
    if (!WriteSummaryReport(os, state.mailerDirectory, state.historyNames,
                            state.keptFiles))
      outcome.fileNotWritten = true;
  }
  if (state.selection.trafficReport) {
    if (!WriteTrafficReport(os, state.mailerDirectory, state.historyNames, state.keptFiles,
                            state.arguments, state.today))
      outcome.fileNotWritten = true;
  }
  if (state.selection.bulletins) {
    const BulletinOutcome bulletins =
        WriteBulletins(os, state.mailerDirectory, state.historyNames, state.keptFiles,
                       state.mailer.taskText, state.arguments);
    if (!bulletins.allWritten) outcome.fileNotWritten = true;
    if ((outcome.end = bulletins.end)) return outcome;
  }
  readLock.held.reset();
  if (state.selection.mailerStatistics) {
    const HistoryLock writeLock =
        LockHistory(os.files, os.console, state.mailerDirectory, LockKind::kExclusive);
    if ((outcome.end = writeLock.end)) return outcome;
    outcome.end = UpdateMailerStatistics(os, state.mailerDirectory,
                                         state.historyNames.days);
  }
  return outcome;
}

void ShowClosingLine(Console& console) {
  console.ShowCursor();
  console.SetAttribute(kClosingAttribute);
  WriteLine(console, "Thanx using VAMO for OS/2....");
  console.SetAttribute(kNormalAttribute);
}

}  // namespace

ViewerScreens OtherScreens(Os& os, RunState&) { return MakeViewerScreens(os.files); }

namespace {

// The run from the banner to the closing line, on the console chosen.
int RunFromBanner(Os& os, RunState& state, Terminal* terminal) {
  ShowBanner(os.console);
  // A mistyped word is named and the run goes on without it, as the
  // command line's rules say; nothing is ended for it.
  for (const std::string& warning : UnknownArgumentWarnings(state.arguments))
    WriteErrorLine(os.console, warning);
  for (const std::string& warning : ReportTargetWarnings(state.arguments))
    WriteErrorLine(os.console, warning);
  if (const auto end = PrepareRun(os, state)) return end->exitCode;
  const ActionsOutcome outcome = RunActions(os, state, terminal);
  // A Part's own exit code stands; an early end with code 0 still reports
  // the file that was not written.
  if (outcome.end && outcome.end->exitCode != 0) return outcome.end->exitCode;
  if (outcome.historyFault) return outcome.historyFault->exitCode;
  if (outcome.end) return outcome.fileNotWritten ? kFileNotWrittenCode : 0;
  ShowClosingLine(os.console);
  return outcome.fileNotWritten ? kFileNotWrittenCode : 0;
}

}  // namespace

int RunVamop(const std::vector<std::string>& arguments, Os& os, Terminal* terminal,
             int progressWidth) {
  if (const auto code = AnswerInformationRequest(arguments, os.console)) return *code;
  RunState state;
  state.arguments = arguments;
  state.quiet = QuietWanted(arguments);
  state.progressWidth = state.quiet ? 0 : progressWidth;
  // Under --quiet every step writes to a console that keeps only errors and
  // warnings, so that no step needs to know the flag to stay silent.
  QuietConsole quietConsole(os.console);
  Os runOs{os.files, os.clock, os.environment,
           state.quiet ? static_cast<Console&>(quietConsole) : os.console};
  return RunFromBanner(runOs, state, terminal);
}

}  // namespace vamo
