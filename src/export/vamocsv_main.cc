// vamocsv: a call file or a day file of the history as CSV, to standard
// output or a file. Exit codes: 0 done (also with a torn record at the end,
// which is said and left out), 1 a file could not be read or written, 2 a
// wrong command line.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/version.h"
#include "export/csv_export.h"
#include "export/csv_options.h"
#include "export/file_problem.h"
#include "export/task_file_hint.h"
#include "frame/mailer_config_reader.h"
#include "history/history_lock.h"
#include "history/kept_files.h"
#include "platform/posix_file_system.h"
#include "platform/replacing_file.h"
#include "platform/system_services.h"

namespace {

constexpr std::string_view kHelp[] = {
    vamo::kCsvUsage,
    "Writes a call file (SAVEIN.HIS, SAVEOUT.HIS) or a day file (TRANSFER.HIS)",
    "of VAMO's history as CSV (RFC 4180) with a header row: dates and times in",
    "ISO 8601 local time, the address as text, the cost in currency units.",
    "",
    "  --calls         the file holds call records (default for SAVE*.HIS)",
    "  --days          the file holds day records (default for TRANS*.HIS)",
    "  -o CSVFILE      write CSVFILE instead of standard output",
    "  -h, --help      show this text",
    "  --version       show the version",
};

class StdoutSink : public vamo::TextSink {
 public:
  bool Write(std::string_view text) override {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
    failure_ = std::strerror(errno);
    return false;
  }
  bool Flush() {
    if (std::fflush(stdout) == 0) return true;
    failure_ = std::strerror(errno);
    return false;
  }
  std::string FailureReason() const override { return failure_; }

 private:
  std::string failure_;
};

class FileSink : public vamo::TextSink {
 public:
  explicit FileSink(vamo::ReplacingFile& file) : file_(file) {}
  bool Write(std::string_view text) override { return file_.Write(text); }

 private:
  vamo::ReplacingFile& file_;
};

void Say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The export must not land on the file it reads nor on any other kept in
// the history's directory or in the run's mailer directory (BINKLEY).
std::optional<std::string> KeptFileAt(vamo::FileSystem& files, vamo::Environment& environment,
                                      const std::string& history, const std::string& output) {
  vamo::KeptFiles kept = vamo::KeptFilesOfMailerDirectories(
      files, {vamo::DirectoryOf(history), vamo::FindMailerDirectory(environment)});
  kept.files.push_back(history);
  return vamo::KeptFileConflict(files, kept, output);
}

}  // namespace

int main(int argc, char** argv) {
  vamo::IgnoreFileSizeSignal();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (vamo::AsksForVersion(arguments)) {
    std::puts(vamo::VersionLineOf("vamocsv").c_str());
    return 0;
  }
  const vamo::CsvOptionsResult parsed = vamo::ParseCsvOptions(arguments);
  if (parsed.options.help) {
    for (std::string_view line : kHelp) std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
    return 0;
  }
  if (!parsed.error.empty()) {
    Say("vamocsv: " + parsed.error);
    Say(std::string(vamo::kCsvUsage));
    return 2;
  }
  const vamo::CsvOptions& options = parsed.options;
  vamo::PosixFileSystem files;
  // Run by root, the export is done as the owner of the history's directory.
  vamo::ProcessEnvironment environment;
  if (const auto refusal = environment.WorkAsOwnerOf(vamo::DirectoryOf(options.historyPath))) {
    Say(*refusal);
    return 1;
  }
  // Read while no scan changes the history; errors to standard error.
  vamo::StdioConsole console(stdout, false, false);
  const vamo::HistoryLock lock = vamo::LockHistory(files, console, vamo::DirectoryOf(options.historyPath),
                                                   vamo::LockKind::kShared);
  if (lock.end) return lock.end->exitCode;
  const vamo::OpenResult history = files.Open(options.historyPath, vamo::OpenMode::kRead);
  if (!history.file) {
    Say("Can't open " + options.historyPath + ": " + vamo::FileProblem(history.error) +
        vamo::TaskFileHint(files, options.historyPath));
    return 1;
  }

  StdoutSink toStdout;
  std::unique_ptr<vamo::ReplacingFile> outputFile;
  std::unique_ptr<FileSink> toFile;
  if (options.outputPath) {
    if (const auto kept = KeptFileAt(files, environment, options.historyPath, *options.outputPath)) {
      Say(vamo::KeptFileRefusal(*options.outputPath, *kept));
      return 1;
    }
    outputFile = std::make_unique<vamo::ReplacingFile>(files, *options.outputPath);
    if (!outputFile->opened()) {
      Say("Can't create " + *options.outputPath + ": " + outputFile->ErrorText());
      return 1;
    }
    toFile = std::make_unique<FileSink>(*outputFile);
  }
  vamo::TextSink& sink = toFile ? static_cast<vamo::TextSink&>(*toFile) : toStdout;

  const vamo::ExportResult result = vamo::ExportHistory(*history.file, options.kind, sink);
  const std::string output = options.outputPath.value_or("standard output");
  const bool flushed = toFile || toStdout.Flush();
  if (result.writeFailed || !flushed) {
    Say("Can't write " + output + ": " +
        (toFile ? outputFile->WriteFailureText() : toStdout.FailureReason()));
    return 1;
  }
  if (result.readFailed) {
    Say("Can't read " + options.historyPath + " after " + std::to_string(result.records) +
        " records: " + vamo::ReadFailureText(*history.file));
    return 1;
  }
  // Only a whole export replaces the previous one.
  if (outputFile && !outputFile->Commit()) {
    Say("Can't write " + output + ": " + outputFile->WriteFailureText());
    return 1;
  }
  if (result.tornBytes != 0)
    Say(options.historyPath + " ends in " + std::to_string(result.tornBytes) +
        " bytes of a torn record; they are not exported");
  return 0;
}
