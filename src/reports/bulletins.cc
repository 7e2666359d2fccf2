/*
 * Turns the incoming and the outgoing history into hourly usage and writes each as a plain and an
 * ANSI chart. The options and file names are settled first; then each pass of the loop opens a
 * history, computes its usage and hands the chart lines to WriteChart. A history that can't be
 * opened or read ends the run at once, while a chart that can't be written only clears allWritten
 * and the loop goes on.
 */
#include "reports/bulletins.h"

#include "history/hourly_usage.h"
#include "reports/bulletin_chart.h"
#include "reports/bulletin_options.h"
#include "reports/report_file.h"

namespace vamo {
namespace {

constexpr int kMissingHistoryCode = 255;

[[nodiscard]] bool WriteChart(Os& os, const KeptFiles& kept, const std::string& path,
                              const std::vector<std::string>& lines) {
  ReportFile out(os.files, os.console, kept, path);
  for (const std::string& line : lines) out.Line(line);
  // Lines given to a file that was refused or has failed are dropped, so this one result covers
  // creating, writing and putting in place.
  return out.Close();
}

}  // namespace

BulletinOutcome WriteBulletins(Os& os, const std::string& mailerDirectory,
                               const HistoryNames& names, const KeptFiles& kept,
                               const std::string& taskText,
                               const std::vector<std::string>& arguments) {
  const BulletinOptions options = ReadBulletinOptions(arguments);
  WriteLine(os.console, "Files will be written in " + options.outputDirectory);
  if (options.opusExtensions) WriteLine(os.console, "using OPUS extensions");

  const BulletinNames files = BulletinFileNames(taskText, options.opusExtensions);
  // Refers to the strings in names and files instead of copying them, so both must outlive the
  // loop.
  struct Chart {
    TrafficDirection direction;
    const std::string& history;
    const std::string& plain;
    const std::string& ansi;
  };
  // The order matters on failure: without the outgoing history both incoming charts have already
  // been attempted, without the incoming one no chart is begun.
  const Chart charts[] = {
      {TrafficDirection::kIncoming, names.inbound, files.incomingPlain, files.incomingAnsi},
      {TrafficDirection::kOutgoing, names.outbound, files.outgoingPlain, files.outgoingAnsi},
  };

  BulletinOutcome outcome;
  for (const Chart& chart : charts) {
    const OpenResult opened = os.files.Open(JoinPath(mailerDirectory, chart.history), OpenMode::kRead);
    const auto& history = opened.file;
    if (!history) {
      // There but unreadable is not missing: the reason tells what to mend.
      const bool missing =
          opened.error == FileError::kNotFound || opened.error == FileError::kPathNotFound;
      WriteErrorLine(os.console, missing ? "Can't find " + chart.history
                                         : "Can't read " + chart.history + ": " +
                                               FileErrorText(opened));
      outcome.end = RunEnd{kMissingHistoryCode};
      return outcome;
    }
    // A history that opens can still fail while it is read; that ends the run with 255 as well,
    // before either of its charts is started.
    const std::optional<HourlyUsage> usage = ComputeHourlyUsage(*history);
    if (!usage) {
      WriteErrorLine(os.console, "Can't read " + chart.history + ": " + ReadFailureText(*history));
      outcome.end = RunEnd{kMissingHistoryCode};
      return outcome;
    }
    const std::string& directory = options.outputDirectory;
    if (!WriteChart(os, kept, directory + chart.plain, PlainChartLines(*usage, chart.direction)))
      outcome.allWritten = false;
    if (!WriteChart(os, kept, directory + chart.ansi, AnsiChartLines(*usage, chart.direction)))
      outcome.allWritten = false;
  }
  return outcome;
}

}  // namespace vamo
