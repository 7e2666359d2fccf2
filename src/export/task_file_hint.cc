/*
 * Works out the hint in steps, each of which can end it with an empty string: the config beside
 * the history, its task number, the matching plain name, and last whether the task's file exists.
 */
#include "export/task_file_hint.h"

#include "base/ascii_case.h"
#include "frame/mailer_config_reader.h"
#include "history/history_files.h"
#include "platform/quiet_console.h"

namespace vamo {

std::string TaskFileHint(FileSystem& files, const std::string& historyPath) {
  const std::string directory = DirectoryOf(historyPath);
  const std::size_t slash = historyPath.find_last_of("/\\");
  // Compared in capitals, so saveout.his matches as well; a path without a slash is all name.
  const std::string name =
      AsciiUpperText(slash == std::string::npos ? historyPath : historyPath.substr(slash + 1));
  const auto reader = files.OpenText(JoinPath(directory, "BINKLEY.CFG"));
  if (!reader) return "";
  // Its mistakes are vamop's to say; only the task is wanted here.
  SilentConsole silent;
  MailerConfig config;
  ParseMailerConfig(*reader, "BINKLEY.CFG", silent, config);
  if (config.taskText.empty() || !ParseTaskNumber(config.taskText)) return "";
  const HistoryNames plain = HistoryFileNames("");
  const HistoryNames task = HistoryFileNames(config.taskText);
  std::string taskName;
  if (name == plain.outbound) taskName = task.outbound;
  if (name == plain.inbound) taskName = task.inbound;
  if (name == plain.days) taskName = task.days;
  // Empty when the name is none of the three plain ones; equal when the task's name is no
  // different, which would point back to the missing file.
  if (taskName.empty() || taskName == name) return "";
  // Named as the user named the plain file: a bare name stays bare.
  const std::string taskPath =
      slash == std::string::npos ? taskName : historyPath.substr(0, slash + 1) + taskName;
  if (!files.Examine(taskPath)) return "";
  return "; with TASKNUMBER " + config.taskText + " in BINKLEY.CFG the file is " + taskPath;
}

}  // namespace vamo
