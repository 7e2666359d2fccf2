#include "history/kept_files.h"

#include <string_view>

#include "base/ascii_case.h"
#include "frame/binkd_config_reader.h"
#include "frame/binkd_setup.h"
#include "frame/mailer_config_reader.h"
#include "frame/tariff_settings_reader.h"
#include "history/history_files.h"
#include "history/history_lock.h"
#include "history/remote_systems.h"
#include "history/scan_journal.h"
#include "nodelist/nodelist.h"
#include "platform/quiet_console.h"

namespace vamo {
namespace {

constexpr char kMailerConfigName[] = "BINKLEY.CFG";
constexpr char kScheduleName[] = "BINKLEY.SCD";
// Debian keeps 4 rotated logs; a few more cost nothing.
constexpr int kKeptRotations = 9;

// The kept names of the mailer directory; "*" stands for any task text.
// The history's own naming rules give them, so a new kept file cannot be
// forgotten here. The scan's passing files count too: output put in the
// place of the lock lets two writers in, one put as a journal set aside or a
// history file being made is taken for the scan's own.
std::vector<std::string> KeptNamePatterns() {
  const HistoryNames history = HistoryFileNames("*");
  const ScanKeepNames scan = ScanKeepFileNames("*");
  return {history.inbound,
          history.outbound,
          history.days,
          MadeHistoryFileName(history.inbound),
          MadeHistoryFileName(history.outbound),
          MadeHistoryFileName(history.days),
          scan.resumePoint,
          scan.journal,
          JournalBeingWrittenName(scan.journal),
          SetAsideName(scan.journal),
          kHistoryLockName,
          kRemoteSystemsName,
          kTariffSettingsName,
          kMailerConfigName,
          kScheduleName};
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return EqualIgnoringAsciiCase(name, pattern);
  const std::string_view head = pattern.substr(0, star);
  const std::string_view tail = pattern.substr(star + 1);
  return name.size() >= head.size() + tail.size() &&
         EqualIgnoringAsciiCase(name.substr(0, head.size()), head) &&
         EqualIgnoringAsciiCase(name.substr(name.size() - tail.size()), tail);
}

bool IsKeptName(std::string_view name) {
  for (const std::string& pattern : KeptNamePatterns())
    if (MatchesPattern(name, pattern)) return true;
  return false;
}

// The directory part and the last name of a path ("\\" or "/" separated).
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  return {DirectoryOf(path), path.substr(path.find_last_of("/\\") + 1)};
}

// The mailer directory "" is the root directory.
std::string DirectoryPath(const std::string& directory) {
  return directory.empty() ? "/" : directory;
}

}  // namespace

KeptFiles KeptFilesOfRun(const std::string& mailerDirectory,
                         const std::string& mailerConfigPath,
                         const MailerConfig& config) {
  KeptFiles kept;
  kept.mailerDirectories = {mailerDirectory};
  kept.files.push_back(mailerConfigPath);
  if (!config.statusLogPath.empty()) {
    kept.files.push_back(config.statusLogPath);
    // The files logrotate made of it: the scan reads on in them.
    for (int number = 1; number <= kKeptRotations; ++number) {
      const std::string rotated = config.statusLogPath + "." + std::to_string(number);
      kept.files.push_back(rotated);
      kept.files.push_back(rotated + ".gz");
    }
  }
  kept.files.push_back(config.nodelistDirectory + kNodelistIndexName);
  kept.files.push_back(config.nodelistDirectory + kNodelistDataName);
  return kept;
}

KeptFiles KeptFilesOfMailerDirectory(FileSystem& files,
                                     const std::string& mailerDirectory) {
  const std::string configPath = JoinPath(mailerDirectory, kMailerConfigName);
  MailerConfig config;
  // Its mistakes are for the run that uses it to say.
  SilentConsole silent;
  if (const auto lines = files.OpenText(configPath))
    ParseMailerConfig(*lines, configPath, silent, config);
  PlaceInMailerDirectory(mailerDirectory, config);
  KeptFiles kept = KeptFilesOfRun(mailerDirectory, configPath, config);
  // A binkd system's: binkd.cfg, which VAMO.CFG's BINKD names, and its log.
  TariffSettings tariff;
  if (const auto lines = files.OpenText(JoinPath(mailerDirectory, kTariffSettingsName)))
    ParseTariffSettings(*lines, silent, tariff);
  if (!tariff.binkdConfigPath.empty()) {
    const std::string binkdPath = InMailerDirectory(mailerDirectory, tariff.binkdConfigPath);
    kept.files.push_back(binkdPath);
    BinkdConfig binkd;
    if (!ReadBinkdConfig(files, silent, binkdPath, binkd)) kept.files.push_back(binkd.logPath);
  }
  return kept;
}

KeptFiles KeptFilesOfMailerDirectories(FileSystem& files,
                                       const std::vector<std::string>& mailerDirectories) {
  KeptFiles all;
  for (const std::string& directory : mailerDirectories) {
    const KeptFiles one = KeptFilesOfMailerDirectory(files, directory);
    all.mailerDirectories.push_back(directory);
    all.files.insert(all.files.end(), one.files.begin(), one.files.end());
  }
  return all;
}

std::optional<std::string> KeptFileConflict(FileSystem& files, const KeptFiles& kept,
                                            const std::string& target) {
  if (const std::optional<FileFacts> facts = files.Examine(target)) {
    // Looked at one by one: a kept file may be reached by a link from
    // anywhere, and the history of another task by any name.
    for (const std::string& path : kept.files) {
      const std::optional<FileFacts> keptFacts = files.Examine(path);
      if (keptFacts && keptFacts->identity == facts->identity) return path;
    }
    for (const std::string& mailerDirectory : kept.mailerDirectories) {
      for (const std::string& name : files.ListDirectory(mailerDirectory)) {
        if (!IsKeptName(name)) continue;
        const std::string path = JoinPath(mailerDirectory, name);
        const std::optional<FileFacts> keptFacts = files.Examine(path);
        if (keptFacts && keptFacts->identity == facts->identity) return path;
      }
    }
  }
  // A kept file that is not there yet: the same name in the same directory.
  const auto [directory, name] = SplitPath(target);
  for (const std::string& mailerDirectory : kept.mailerDirectories)
    if (IsKeptName(name) && files.SameFile(directory, DirectoryPath(mailerDirectory)))
      return JoinPath(mailerDirectory, name);
  for (const std::string& path : kept.files) {
    const auto [keptDirectory, keptName] = SplitPath(path);
    if (EqualIgnoringAsciiCase(name, keptName) && files.SameFile(directory, keptDirectory))
      return path;
  }
  return std::nullopt;
}

bool IsDayFileName(const std::string& path) {
  return MatchesPattern(SplitPath(path).second, HistoryFileNames("*").days);
}

std::string KeptFileRefusal(const std::string& target, const std::string& kept) {
  return "Can't create " + target + ": it is " + kept + ", a file VAMO reads or keeps";
}

}  // namespace vamo
