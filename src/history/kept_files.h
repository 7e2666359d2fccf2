#pragma once
// The files VAMO reads or keeps, which no output may replace: a report, a
// bulletin, a CSV or web export, a converted day file. `vamop REPORT
// -Ftransfer.his` must not empty the day history, nor `-Fbinkley.log` the
// mailer's log.
//
// A target is compared with them by identity (device and inode), so another
// letter case, "\" separators, ".." or a link do not get past; and in the
// mailer directory also by name, so that no output becomes the history of a
// task that has none yet. Kept in the mailer directory: the history files of
// every task (SAVEI*.HIS, SAVEO*.HIS, TRANS*.HIS), the scan's own files
// (SCANP*.VAM, SCANJ*.VAM, SCANJ*.OLD, VAMOLOCK.VAM, *.HIS.NEW), the remote
// systems' words (REMOTES.VAM), VAMO.CFG,
// BINKLEY.CFG and BINKLEY.SCD; named
// elsewhere: the mailer configuration given by /C, the status log and the
// files logrotate made of it (<log>.1, <log>.2.gz ... up to 9), and the
// nodelist files.
//
// Every writer of output does, before it creates anything:
//
//   if (const auto kept = KeptFileConflict(files, keptFiles, target)) {
//     WriteErrorLine(console, KeptFileRefusal(target, *kept));
//     return failure;  // exit code 1, nothing written
//   }
//   ReplacingFile out(files, target);  // platform/replacing_file.h

#include <optional>
#include <string>
#include <vector>

#include "frame/mailer_config.h"
#include "platform/file_system.h"

namespace vamo {

struct KeptFiles {
  std::vector<std::string> mailerDirectories;  // the kept names are looked for here
  std::vector<std::string> files;              // kept files named anywhere
};

// For a run of vamop, from what it has settled: the mailer configuration's
// path and its values (the status log and nodelist already placed in the
// mailer directory).
KeptFiles KeptFilesOfRun(const std::string& mailerDirectory,
                         const std::string& mailerConfigPath,
                         const MailerConfig& config);

// For a program that knows only the mailer directory: its BINKLEY.CFG, when
// there is one, is read quietly for the status log and the nodelist, and
// its VAMO.CFG for a BINKD line: binkd.cfg and binkd's log are kept too.
KeptFiles KeptFilesOfMailerDirectory(FileSystem& files,
                                     const std::string& mailerDirectory);

// The same for each of several directories: a program whose input or output
// lies elsewhere (vamocsv, xferconv) guards the files of the run's mailer
// directory (BINKLEY) as well as those of the directory it works in.
KeptFiles KeptFilesOfMailerDirectories(FileSystem& files,
                                       const std::vector<std::string>& mailerDirectories);

// The kept file that target would replace, as its path; nullopt when
// target may be written.
[[nodiscard]] std::optional<std::string> KeptFileConflict(FileSystem& files,
                                                          const KeptFiles& kept,
                                                          const std::string& target);

// True when path names the day file of some task (TRANS*.HIS), which the
// converter makes.
bool IsDayFileName(const std::string& path);

// The one line that refuses target: "Can't create <target>: it is <kept>, a
// file VAMO reads or keeps".
std::string KeptFileRefusal(const std::string& target, const std::string& kept);

}  // namespace vamo
