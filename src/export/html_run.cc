/*
 * Runs vamohtml from the command line to the finished page. RunVamohtml settles everything that
 * can refuse the run first: options, mailer directory, configuration, task number and output path.
 * Under a shared history lock it then reads both call files and the day file into one PageFigures,
 * renders the page in memory and writes it out. Trouble with a history file does not end the run
 * but becomes a note on the page. The result is 0 for success, 2 for a wrong command line, and
 * otherwise 1 or the exit code that the configuration or the lock gives.
 */
#include "export/html_run.h"

#include <cstdio>

#include "export/file_problem.h"
#include "export/html_options.h"
#include "export/html_page.h"
#include "export/page_figures.h"
#include "frame/mailer_config_reader.h"
#include "history/call_cost.h"
#include "history/history_files.h"
#include "history/history_lock.h"
#include "history/kept_files.h"
#include "nodelist/name_case.h"
#include "nodelist/nodelist.h"
#include "platform/replacing_file.h"

namespace vamo {
namespace {

// Each element is printed as one line, and an empty one makes a blank line. The first is the same
// usage text that follows an error in the command line.
constexpr std::string_view kHelp[] = {
    kHtmlUsage,
    "Writes the call history of the mailer directory (BINKLEY, else the current",
    "directory) as one web page of charts and tables: totals, calls and connect",
    "time per day, cost per month, usage by hour, the top systems and the",
    "transfer volume per day. The page needs no other file and no script.",
    "",
    "  --days N        the N days that end today (or on --to)",
    "  --from DATE     the first day, YYYY-MM-DD (default: the first call)",
    "  --to DATE       the last day, YYYY-MM-DD (default: the last call)",
    "  --title TEXT    the page's title",
    "  --currency TEXT written behind every amount of money (\"DM\", \"EUR\")",
    "  -o FILE         write FILE instead of vamo.html; - for standard output",
    "  -h, --help      show this text",
    "  --version       show the version",
};

// An end that was not given keeps the default of PagePeriod, 0 or 0xFFFF0000, and is not printed
// as a date. With only --to 2026-12-31 the text is "all calls up to 2026-12-31".
std::string PeriodText(const PagePeriod& period) {
  if (period.whole) return "all calls of the history";
  if (period.firstDay == 0) return "all calls up to " + IsoDate(period.lastDay);
  if (period.lastDay == 0xFFFF0000u) return "all calls from " + IsoDate(period.firstDay);
  return IsoDate(period.firstDay) + " to " + IsoDate(period.lastDay);
}

std::string MadeText(const LocalDateTime& now) {
  char text[32];
  // The remainders limit the digits of each field, so the usual 16 characters, as in "2026-12-17
  // 04:05", fit the buffer with room to spare.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", now.year % 10000,
                now.month % 100, now.day % 100, now.hour % 100, now.minute % 100);
  return text;
}

// One history file into the figures; what went wrong goes to standard
// error and into the page's notes.
template <typename Add>
void ReadHistoryFile(Os& os, const std::string& path, const std::string& name,
                     std::vector<std::string>& notes, Add add) {
  // Standard error gets the full path, the page just the file name. A file that can't be opened
  // adds nothing to the figures, and the caller goes on with the next one.
  OpenResult opened = os.files.Open(path, OpenMode::kRead);
  std::string problem;
  if (!opened.file) {
    problem = "Can't open " + path + ": " + FileProblem(opened.error);
    notes.push_back(name + " could not be read (" + FileProblem(opened.error) +
                    "): its calls are missing here.");
  } else {
    // Add puts the records into the figures as it reads, so those before a failure still count. A
    // failed read is reported ahead of a torn end, and only one of the two is named.
    const FileReading reading = add(*opened.file);
    if (reading.readFailed) {
      problem = "Can't read " + path + " after " + std::to_string(reading.records) +
                " records: " + ReadFailureText(*opened.file);
      notes.push_back(name + " could be read only in part: " +
                      std::to_string(reading.records) + " records.");
    } else if (reading.tornBytes != 0) {
      problem = path + " ends in " + std::to_string(reading.tornBytes) +
                " bytes of a torn record; they are left out";
      notes.push_back(name + " ends in part of a record, which is left out.");
    }
  }
  if (!problem.empty()) WriteErrorLine(os.console, problem);
}

// The page replaces the target only once it is whole: a failed run leaves
// the old page, or none.
// Nullopt when the page is written, else why not.
std::optional<std::string> WritePageFile(FileSystem& files, const std::string& path,
                                         const std::string& page) {
  ReplacingFile out(files, path);
  if (!out.opened()) return "Can't create " + path + ": " + out.ErrorText();
  // Commit is reached only after a complete Write, as || stops at the first failure; an incomplete
  // page is therefore not put in place of the old one.
  if (!out.Write(page) || !out.Commit()) return "Can't write " + path + ": " + out.WriteFailureText();
  return std::nullopt;
}

}  // namespace

int RunVamohtml(const std::vector<std::string>& arguments, Os& os, TextSink& standardOutput) {
  const HtmlOptionsResult parsed = ParseHtmlOptions(arguments);
  // Tested before the error, so help wins over a mistake elsewhere on the line.
  if (parsed.options.help) {
    for (std::string_view line : kHelp) WriteLine(os.console, line);
    return 0;
  }
  if (!parsed.error.empty()) {
    WriteErrorLine(os.console, "vamohtml: " + parsed.error);
    WriteErrorLine(os.console, kHtmlUsage);
    return 2;
  }
  const HtmlOptions& options = parsed.options;

  const std::string directory = FindMailerDirectory(os.environment);
  // A refusal ends the run before the configuration or a history file is read.
  if (const auto refusal = os.environment.WorkAsOwnerOf(directory)) {
    WriteErrorLine(os.console, *refusal);
    return 1;
  }
  MailerConfig config;
  // Holds a value only when the run has to stop, and then carries the exit code to return.
  if (auto end = ReadMailerConfig(os, directory, {}, config)) return end->exitCode;
  PlaceInMailerDirectory(directory, config);
  // The task text goes into the history file names: anything but a number
  // could lead them out of the mailer directory.
  if (!config.taskText.empty() && !ParseTaskNumber(config.taskText)) {
    WriteErrorLine(os.console, "TASKNUMBER " + config.taskText + " in " +
                                   MailerConfigName({}) + " is not a task number");
    return 1;
  }
  const HistoryNames names = HistoryFileNames(config.taskText);

  const bool toStandardOutput = options.outputPath == "-";
  if (!toStandardOutput) {
    // The page would replace whatever the output path names, so a path that meets one of the
    // mailer's kept files is refused. This is settled before the lock is taken and the history
    // read. Standard output replaces no file and skips it.
    const KeptFiles kept =
        KeptFilesOfRun(directory, JoinPath(directory, MailerConfigName({})), config);
    if (const auto keptFile = KeptFileConflict(os.files, kept, options.outputPath)) {
      WriteErrorLine(os.console, KeptFileRefusal(options.outputPath, *keptFile));
      return 1;
    }
  }

  // Read while no other run changes the history: never a day record half
  // merged, a scan's records half written or a rollback half done.
  const HistoryLock readLock = LockHistory(os.files, os.console, directory, LockKind::kShared);
  // Tested before any history file is opened. readLock is a local of the whole function, so it
  // also lasts while the page is rendered and written.
  if (readLock.end) return readLock.end->exitCode;

  // The clock is read once, so the period and the time printed on the page agree even when the run
  // passes midnight.
  const LocalDateTime now = os.clock.Now();
  const PagePeriod period = PeriodOf(options, now);
  PageFigures figures;
  PageText text;
  text.title = options.title.empty() ? "Mail calls of the system" : options.title;
  text.currency = options.currency;
  text.period = PeriodText(period);
  text.made = MadeText(now);
  // The three readings add to the same figures and notes; the direction given here is what keeps
  // outgoing and incoming calls apart.
  ReadHistoryFile(os, JoinPath(directory, names.outbound), names.outbound, text.notes,
                  [&](RandomAccessFile& file) {
                    return AddCallFile(file, Direction::kOutbound, period, figures);
                  });
  ReadHistoryFile(os, JoinPath(directory, names.inbound), names.inbound, text.notes,
                  [&](RandomAccessFile& file) {
                    return AddCallFile(file, Direction::kInbound, period, figures);
                  });
  ReadHistoryFile(os, JoinPath(directory, names.days), names.days, text.notes,
                  [&](RandomAccessFile& file) { return AddDayFile(file, period, figures); });

  // The names are only a help: without a nodelist the page shows addresses.
  Nodelist nodelist;
  // Both tests are needed: opening may report no reason to stop and still leave no nodelist open.
  const bool haveNodelist =
      !OpenNodelist(os.files, os.console, config.nodelistDirectory, nodelist) &&
      nodelist.isOpen();
  // The lookup asks for tariff settings, but just the system name is used from its summary, so
  // default ones will do.
  const TariffSettings noTariff;
  // Refers to the nodelist and the settings above, which have to outlive the RenderPage call. An
  // empty result makes the page show the address alone.
  const SystemNameOf nameOf = [&](const NodeAddress& address) -> std::string {
    if (!haveNodelist) return "";
    NodeSummary summary;
    const NodeLookup lookup = LookUpNode(nodelist, noTariff, address, summary);
    return lookup.found ? ProperCase(summary.systemName) : "";
  };
  // The whole page is in memory before the first byte goes out, so the target is not touched while
  // the figures are still being worked on.
  const std::string page = RenderPage(figures, text, nameOf);

  if (toStandardOutput) {
    // Without a file to replace, the page goes straight to the sink; a failed write is reported
    // and makes the result 1.
    if (!standardOutput.Write(page)) {
      WriteErrorLine(os.console,
                     "Can't write the page to standard output: " + standardOutput.FailureReason());
      return 1;
    }
    return 0;
  }
  if (const auto failure = WritePageFile(os.files, options.outputPath, page)) {
    WriteErrorLine(os.console, *failure);
    return 1;
  }
  return 0;
}

}  // namespace vamo
