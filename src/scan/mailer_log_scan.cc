#include "scan/mailer_log_scan.h"

#include <memory>
#include <optional>

#include "history/history_files.h"
#include "history/history_lock.h"
#include "history/lock_guarded_files.h"
#include "history/remote_systems.h"
#include "history/resume_mark_check.h"
#include "history/resume_point.h"
#include "history/scan_journal.h"
#include "history/scan_recovery.h"
#include "history/scan_state.h"
#include "platform/unreadable_file.h"
#include "scan/log_start.h"
#include "scan/rotated_log.h"
#include "scan/scan_commit.h"
#include "scan/scan_engine.h"
#include "scan/status_log_years.h"

namespace vamo {

namespace {

// Whether path still leads to the open log, or still to no file when there
// was none.
bool StillTheLog(FileSystem& files, const std::string& path, RandomAccessFile* log) {
  const auto facts = files.Examine(path);
  if (log == nullptr) return !facts;
  const auto identity = log->Identity();
  return facts && identity && facts->identity == *identity;
}

// The scan under the history's lock. asItWas: a fault ended it with the
// history as it was before.
MaybeRunEnd LockedScan(Os& os, const ScanSettings& settings, const PriceCall& price,
                       const MailerLog& mailerLog, ScanCounts* counts, bool& asItWas) {
  const ScanFiles files{settings.inboundPath, settings.outboundPath, settings.dayPath,
                        settings.resumePointPath, settings.journalPath};
  if (OpenResult point = os.files.Open(files.resumePoint, OpenMode::kReadNoLink);
      point.error == FileError::kNotPlainFile) {
    WriteErrorLine(os.console, files.resumePoint +
                                   " is a link or not a plain file; vamop does not read or "
                                   "write through it");
    return RunEnd{kHistoryFailureCode};
  }
  // A scan that did not end left its journal: its changes go first.
  if (auto end = RecoverInterruptedScan(os.files, os.console, files)) return end;

  // Without a log nothing is made: no empty history file is left behind.
  // A FIFO, a device or a directory named as the log is a mistake in the
  // configuration, not a log not written yet: said, and the run fails.
  if (const auto facts = os.files.Examine(settings.statusLogPath); facts && !facts->regular) {
    WriteErrorLine(os.console, settings.statusLogPath +
                                   " is not a regular file - it cannot be " +
                                   std::string(mailerLog.name()));
    return RunEnd{1};
  }
  // The file the checks look at is opened first: a line reader opened after
  // it reads the same file while the name still leads there (below).
  OpenResult logOpened = os.files.Open(settings.statusLogPath, OpenMode::kRead);
  std::unique_ptr<LineReader> log = os.files.OpenText(settings.statusLogPath);
  // Between logrotate's renaming and the mailer's next line there is no
  // log: what is left of the rotated one may still be read.
  const auto cannotOpen = [&] {
    asItWas = false;
    SayUnreadable(os.files, os.console, settings.statusLogPath,
                  "Can't find/open " + os.files.FoundPath(settings.statusLogPath));
    // Nothing scanned is a failure for cron to see.
    return RunEnd{1};
  };
  if (!log && !logOpened.file && logOpened.error != FileError::kNotFound) return cannotOpen();

  // Where to begin: at the resume point when it fits the history and the
  // log (or a file logrotate made of it), else from the first line after
  // the resume mark.
  std::string unreadable;
  const auto shape =
      ShapeOfHistory(os.files, files.inbound, files.outbound, files.days, &unreadable);
  asItWas = true;  // until the first change
  if (!shape) return Say(os.console, UnopenableFault(os.files, unreadable, "open or create"));
  LogStart begin = FindLogStart(os.files, settings.statusLogPath, files.resumePoint, *shape,
                                std::move(logOpened.file));
  // logrotate may rename the log while the scan opens it and looks for its
  // rotated files, and the mailer begin a new one: the log opened would be
  // read again as <log>.1, or the lines read from another file than the
  // one the resume point is written for. Then all is looked for again
  // (twice at most), and the lines are read through the file opened first.
  bool stillTheLog = StillTheLog(os.files, settings.statusLogPath, begin.log.get());
  for (int again = 0; again < 2 && !stillTheLog; ++again) {
    logOpened = os.files.Open(settings.statusLogPath, OpenMode::kRead);
    log = os.files.OpenText(settings.statusLogPath);
    begin = FindLogStart(os.files, settings.statusLogPath, files.resumePoint, *shape,
                         std::move(logOpened.file));
    stillTheLog = StillTheLog(os.files, settings.statusLogPath, begin.log.get());
  }
  if (begin.chain) {
    log = LinesOf(*begin.chain);
  } else if (begin.log && !(log && stillTheLog)) {
    log = LinesOf(*begin.log);
  }
  if (!log) return cannotOpen();
  if (!begin.word.empty()) WriteErrorLine(os.console, begin.word);
  // Where the scan does not go on from its point, a dated copy may hold
  // lines it does not read.
  if (!begin.point) {
    if (const std::string dated = DatedCopiesWord(os.files, settings.statusLogPath);
        !dated.empty())
      WriteErrorLine(os.console, dated);
  }
  RandomAccessFile* const logFile = begin.file();
  SayTornTail(os.console, files.outbound, shape->outboundLength, kCallRecordSize, "call");
  SayTornTail(os.console, files.inbound, shape->inboundLength, kCallRecordSize, "call");
  SayTornTail(os.console, files.days, shape->dayLength, kDayRecordSize, "day");
  ScanState start;
  std::uint64_t startOffset = 0;
  if (const auto& point = begin.point) {
    start = point->state;
    startOffset = point->log.offset;
    // Nothing written to the log since the last scan: nothing would change,
    // so there is nothing to journal, write or put on the disk. A point at
    // the end of a file logrotate made is moved once all the same, to the
    // start of what follows (below).
    const bool movesOn = point->earlier.kind == EarlierLog::kNotKept &&
                         begin.PlaceOf(startOffset).endOfRotated;
    if (!movesOn && logFile->Size() == std::optional<std::uint64_t>(startOffset)) {
      if (counts != nullptr) *counts = ScanCounts{.logRead = true};
      return std::nullopt;
    }
  } else {
    // The resume mark only fits files that a finished scan left together.
    const ResumeMarkCheck check =
        CheckResumeMark(os.files, os.clock, files, *shape, begin.logOfPoint());
    if (check.fault) return Say(os.console, *check.fault);
    if (!check.misfit.empty()) {
      WriteErrorLine(os.console, ResumeMarkMisfitLine(files, check.misfit));
      asItWas = false;  // nothing changed, but nothing may read it as a history either
      return RunEnd{kHistoryFailureCode};
    }
    start.skipThrough = shape->resumeMark;
  }
  if (!log->Seek(startOffset)) return Say(os.console, FileFault{settings.statusLogPath, "read"});

  // Before the first change, what it may change goes on the disk.
  ScanJournal journal;
  auto fault = TakeJournal(os.files, files, journal);
  const LocalDateTime& now = settings.today;
  journal.scanTime = PackDateTime(now.year, now.month, now.day, now.hour, now.minute, now.second);
  if (!fault) fault = WriteScanJournal(os.files, files.journal, journal);
  if (fault) {
    // A full disk, say: the empty history files made for the journal go
    // too, so no file of 1970 is left behind.
    DeleteMadeHistoryFiles(os.files, files, journal);
    return Say(os.console, *fault);
  }
  asItWas = false;
  ScanCommit commit(os, files, journal);
  const bool outboundMade = journal.outbound.state == FileState::kMade;
  const auto undo = [&](const FileFault& fault) {
    const RunEnd end = commit.Undo(fault);
    asItWas = commit.undone();
    return end;
  };

  std::string whyNot;
  std::optional<CallFile> outbound = OpenCallFile(os.files, settings.outboundPath, &whyNot);
  if (!outbound) return undo({settings.outboundPath, "open or create", whyNot});
  std::optional<CallFile> inbound = OpenCallFile(os.files, settings.inboundPath, &whyNot);
  if (!inbound) return undo({settings.inboundPath, "open or create", whyNot});

  // The log's stamps have no year: its year turns from here to its end
  // tell the year of each line.
  const LogYears years =
      logFile ? CountLogYears(*logFile, startOffset, settings.today.year, settings.today.month,
                              settings.today.day)
              : LogYears{};
  ScanEngine scan(os, settings, price, *log, start, *outbound, *inbound, years);
  const auto outboundAtMark = CallsEndingAtMark(os.files, files.outbound, start.skipThrough);
  if (!outboundAtMark) return undo({files.outbound, "read"});
  const auto inboundAtMark = CallsEndingAtMark(os.files, files.inbound, start.skipThrough);
  if (!inboundAtMark) return undo({files.inbound, "read"});
  scan.SetCallsAtMark(*outboundAtMark, *inboundAtMark);
  scan.SetLogSize(logFile ? logFile->Size() : std::nullopt);
  // A log of many lines without a call is said to be of another kind; the
  // scan itself did what it could.
  if (const std::string word = mailerLog.ReadLines(scan); !word.empty())
    WriteErrorLine(os.console, word);
  scan.FlushCalls();
  log.reset();
  if (!scan.failedPath().empty()) return undo({scan.failedPath(), "write"});
  // No call goes into the history at a cost it could not be given.
  if (settings.pricingFailed && settings.pricingFailed()) {
    outbound.reset();
    inbound.reset();
    if (const auto fault = RollBack(os.files, files, journal)) return Say(os.console, *fault);
    asItWas = true;
    return RunEnd{kHistoryFailureCode};
  }
  scan.FlushLastDay();
  if (!scan.failedPath().empty()) return undo({scan.failedPath(), "write"});

  // A call file made just now carries the time of its making; without a
  // stamped line the next scan must still read the whole log.
  PackedDateTime mark = shape->resumeMark;
  if (scan.sawStamp()) mark = scan.NextResumeMark();
  if ((scan.sawStamp() || outboundMade) && !outbound->SetStamp(mark))
    return undo({settings.outboundPath, "set the time stamp of"});
  if (scan.sawStamp() && !inbound->SetStamp(mark))
    return undo({settings.inboundPath, "set the time stamp of"});
  const bool inboundEmpty = inbound->recordCount() == 0;
  outbound.reset();
  inbound.reset();
  // A link the sysop put in its place stays for the next inbound call.
  if (inboundEmpty && !os.files.DeleteKeepingLink(settings.inboundPath))
    return undo({settings.inboundPath, "delete"});
  // A day file made for this scan that got no day is not left behind empty.
  if (journal.days.state == FileState::kMade) {
    const auto days = os.files.Open(settings.dayPath, OpenMode::kRead).file;
    const bool empty = days && days->Size() == std::optional<std::uint64_t>(0);
    if (empty && !os.files.DeleteKeepingLink(settings.dayPath))
      return undo({settings.dayPath, "delete"});
  }

  for (const std::string* path : {&files.outbound, &files.inbound, &files.days})
    if (const auto fault = commit.PutOnDisk(*path)) return undo(*fault);
  const LogStart::Place stop = begin.PlaceOf(scan.stopOffset());
  // The remote systems' own words only add to the history: kept before the
  // resume point, so that a scan that ended kept them all. A store that
  // cannot be written loses no call: it is said once the scan has ended.
  std::optional<FileFault> storeFault;
  if (!settings.remoteSystemsPath.empty())
    storeFault = AddRemoteSystems(os.files, settings.remoteSystemsPath, scan.heard());
  // A point that may fit other files names the one before its own, and
  // so does one in a file logrotate made, which it may delete before the
  // next scan. One at the end of such a file, where nothing more comes, is
  // put at the start of what follows, naming that file: when logrotate has
  // deleted it by the next scan, every file still kept comes after it.
  EarlierLogCheck earlier;
  std::uint64_t stopOffset = stop.offset;
  if (const auto whole = stop.endOfRotated ? CheckLog(*stop.file, stop.offset) : std::nullopt) {
    earlier = {EarlierLog::kKept, *whole};
    stopOffset = 0;
  } else if (stop.offset < kCheckBytes || stop.file != begin.log.get()) {
    earlier = begin.EarlierOf(scan.stopOffset());
  }
  if (const auto fault = commit.WriteResumePoint(stopOffset, scan.state(), stop.file, earlier))
    return undo(*fault);
  if (const auto fault = EndScanJournal(os.files, files.journal)) return undo(*fault);
  if (counts != nullptr) *counts = scan.counts();
  if (storeFault) {
    // The history is whole: only words are missing, and the next scan that
    // hears them keeps them.
    asItWas = true;
    return Say(os.console, *storeFault);
  }
  return std::nullopt;
}

}  // namespace

MaybeRunEnd ScanMailerLog(Os& os, const ScanSettings& settings, const PriceCall& price,
                          const MailerLog& log, ScanCounts* counts) {
  // One writer at a time; a journal found under the lock is no other run's
  // live one.
  const HistoryLock lock = LockHistory(os.files, os.console, DirectoryOf(settings.outboundPath),
                                       LockKind::kExclusive);
  if (lock.end) return lock.end;
  // Every change checks first that the lock is still the file at its path.
  LockGuardedFiles guarded(os.files, *lock.held);
  Os locked{guarded, os.clock, os.environment, os.console};
  bool asItWas = false;
  MaybeRunEnd end = LockedScan(locked, settings, price, log, counts, asItWas);
  if (guarded.lost()) {
    WriteErrorLine(os.console, HistoryLockPath(DirectoryOf(settings.outboundPath)) +
                                   " was deleted or replaced while this scan ran; another run "
                                   "may hold the history now: this scan stopped and changed "
                                   "nothing more");
    end = RunEnd{kHistoryFailureCode};
    asItWas = false;
  }
  if (end && counts != nullptr) counts->historyAsItWas = asItWas;
  return end;
}

}  // namespace vamo
