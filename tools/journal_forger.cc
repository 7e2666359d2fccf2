// Writes the journal of a scan stopped part way into a mailer directory, as
// someone who may write that directory could forge it (its check sum is no
// secret): taken from the history files as they are now, through whatever
// link stands at their names, with the bytes a rollback would put back
// replaced by one chosen byte. For the tests of a run started by root in a
// directory its mailer's user owns.
//
//   journal_forger DIRECTORY BYTE      (BYTE: a number, 0 to 255)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "history/history_files.h"
#include "history/scan_journal.h"
#include "platform/posix_file_system.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: journal_forger DIRECTORY BYTE\n");
    return 2;
  }
  const std::string directory = argv[1];
  const auto byte = static_cast<std::uint8_t>(std::atoi(argv[2]));
  const vamo::HistoryNames history = vamo::HistoryFileNames("");
  const vamo::ScanKeepNames keep = vamo::ScanKeepFileNames("");
  const vamo::ScanFiles paths{vamo::JoinPath(directory, history.inbound),
                              vamo::JoinPath(directory, history.outbound),
                              vamo::JoinPath(directory, history.days),
                              vamo::JoinPath(directory, keep.resumePoint),
                              vamo::JoinPath(directory, keep.journal)};
  vamo::PosixFileSystem files;
  vamo::ScanJournal journal;
  if (const auto fault = vamo::TakeJournal(files, paths, journal)) {
    std::fprintf(stderr, "journal_forger: can't %s %s\n", fault->what.c_str(),
                 fault->path.c_str());
    return 1;
  }
  for (vamo::FileBefore* before : {&journal.inbound, &journal.outbound, &journal.days})
    before->kept.assign(before->kept.size(), byte);
  if (const auto fault = vamo::WriteScanJournal(files, paths.journal, journal)) {
    std::fprintf(stderr, "journal_forger: can't %s %s\n", fault->what.c_str(),
                 fault->path.c_str());
    return 1;
  }
  return 0;
}
