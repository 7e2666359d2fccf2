// A scan stopped part way leaves its journal and resume point behind; here
// their fields are forged - any value, with a right check sum, as a damaged
// disk, a hand edit or a file from another system would bring them - and the
// next run must still only write where a scan could have written:
//
// - rolled back, a history file keeps every byte before the journal's kept
//   bytes, and only a file the journal names by its identity is touched;
// - set aside, a call file keeps its whole records and the day file all but
//   its last two;
// - either way the run succeeds, leaves no journal, writes whole records,
//   grows no file beyond what the log's lines could add, touches no other
//   file, and a run after it changes nothing;
// - deleted unapplied when a resume point other than its own fits the
//   history (its scan, or a later one, ended), the files are held to the
//   rules of a journal set aside;
// - or, when the history holds part of a scan the journal cannot take back
//   or its files do not fit each other, the run refuses with its one line
//   and changes no history file.
//
// Input: byte 0 how much of the log a first scan takes, byte 1 the change at
// which the second scan is stopped, byte 2 flags (bit 0: the journal is the
// rest of the input, sealed; bit 1: so is the resume point); otherwise the
// rest is a list of forgeries, one selector byte and eight value bytes each.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "history/byte_fields.h"
#include "history/call_record.h"
#include "history/day_record.h"
#include "history/resume_point.h"
#include "history/scan_journal.h"
#include "support/status_log_scan_harness.h"

namespace {

using vamo::testing::CallLines;
using vamo::testing::LogLine;
using vamo::testing::ScanHarness;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, vamo::testing::FakeFileSystem::File>;

// Says which promise broke, for whoever reads the crash.
[[noreturn]] void Fail(int line = __builtin_LINE()) {
  std::fprintf(stderr, "scan_recovery_fuzzer: the check at line %d failed\n", line);
  std::abort();
}

// Calls in and out over three days, one day's key moving to another month,
// and a call still in progress at the end.
const Lines& Log() {
  static const Lines log = [] {
    Lines lines;
    for (const Lines& call :
         {CallLines("05 Dec 09:00", 'o', "2:2/2"), CallLines("05 Dec 09:30", 'i', "2:2/3"),
          CallLines("05 Jan 10:00", 'o', "2:2/4"), CallLines("05 Dec 11:00", 'i', "2:2/6"),
          CallLines("06 Dec 08:00", 'o', "2:2/7"), CallLines("06 Dec 23:59", 'i', "2:2/8")})
      lines.insert(lines.end(), call.begin(), call.end());
    lines.push_back(LogLine('+', "07 Dec 00:30:00", "Dialing 2:2/9"));
    lines.push_back(LogLine(':', "07 Dec 00:30:10", "Connect 9600"));
    return lines;
  }();
  return log;
}

// The input, read front to back; missing bytes read as zero.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  bool Done() const { return at >= size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::uint64_t U64() {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= std::uint64_t{Byte()} << (8 * i);
    return value;
  }
  Bytes Rest() {
    Bytes rest(data + std::min(at, size), data + size);
    at = size;
    return rest;
  }
};

// A forged value for a field now holding current: the low two bits of the
// input choose a raw value, a small step, a power of two or flipped bits.
std::uint64_t Forged(std::uint64_t current, std::uint64_t input) {
  const std::uint64_t rest = input >> 2;
  switch (input & 3u) {
    case 0: return rest;
    case 1: return current + static_cast<std::uint64_t>(static_cast<std::int8_t>(rest));
    case 2: return std::uint64_t{1} << (rest % 64);
    default: return current ^ rest;
  }
}

template <typename T>
void ForgeField(T& field, std::uint64_t input) {
  field = static_cast<T>(Forged(static_cast<std::uint64_t>(field), input));
}

void ForgeBytes(Bytes& bytes, std::uint64_t input, std::size_t limit) {
  if (input & 1u) {
    bytes.resize(static_cast<std::size_t>((input >> 1) % limit));
  } else if (!bytes.empty()) {
    bytes[(input >> 8) % bytes.size()] = static_cast<std::uint8_t>(input >> 1);
  }
}

void ForgeDayRecord(vamo::DayRecord& record, std::uint64_t input) {
  auto bytes = vamo::EncodeDayRecord(record);
  bytes[(input >> 8) % bytes.size()] = static_cast<std::uint8_t>(input);
  record = vamo::DecodeDayRecord(bytes);
}

void ForgeResumePoint(vamo::ResumePoint& point, int field, std::uint64_t v) {
  vamo::ScanState& s = point.state;
  vamo::CallContext& c = s.context;
  switch (field) {
    case 0: ForgeField(point.log.offset, v); break;
    case 1: ForgeField(point.log.headSum, v); break;
    case 2: ForgeField(point.log.tailSum, v); break;
    case 3: ForgeField(point.history.outboundTime.seconds, v); break;
    case 4: ForgeField(point.history.outboundTime.nanoseconds, v); break;
    case 5: ForgeField(point.history.inboundLength, v); break;
    case 6: ForgeField(point.history.outboundLength, v); break;
    case 7: ForgeField(point.history.dayLength, v); break;
    case 8: ForgeField(s.skipThrough, v); break;
    case 9: s.sawStamp = !s.sawStamp; break;
    case 10: ForgeField(s.current.year, v); break;
    case 11: ForgeField(s.current.month, v); break;
    case 12: ForgeField(s.current.day, v); break;
    case 13: ForgeField(s.current.hour, v); break;
    case 14: ForgeField(s.current.minute, v); break;
    case 15: ForgeField(s.current.second, v); break;
    case 16: ForgeField(s.current.packed, v); break;
    case 17: ForgeField(s.followingStamp, v); break;
    case 18: ForgeField(c.direction, v); break;
    case 19: {
      std::uint64_t bits;
      std::memcpy(&bits, &c.startTime, sizeof bits);
      ForgeField(bits, v);
      std::memcpy(&c.startTime, &bits, sizeof bits);
      break;
    }
    case 20: {
      Bytes text(c.addressText.begin(), c.addressText.end());
      ForgeBytes(text, v, 1100);
      c.addressText.assign(text.begin(), text.end());
      break;
    }
    case 21: ForgeField(c.bytesReceived, v); break;
    case 22: ForgeField(c.bytesSent, v); break;
    case 23: ForgeField(c.highCps, v); break;
    case 24: ForgeField(c.filesReceived, v); break;
    case 25: ForgeField(c.filesSent, v); break;
    case 26: ForgeDayRecord(s.day.totals, v); break;
    case 27: s.day.active = !s.day.active; break;
    case 28:
      if (s.day.written) {
        s.day.written.reset();
      } else {
        s.day.written = vamo::WrittenDay{};
      }
      break;
    case 29:
      if (s.day.written) ForgeDayRecord(s.day.written->sum, v);
      break;
    default:
      if (s.day.written) s.day.written->appended = !s.day.written->appended;
      break;
  }
}
constexpr int kResumePointFields = 31;

void ForgeFileBefore(vamo::FileBefore& before, int field, std::uint64_t v) {
  switch (field) {
    case 0: ForgeField(before.state, v); break;
    case 1: ForgeField(before.identity.device, v); break;
    case 2: ForgeField(before.identity.inode, v); break;
    case 3: ForgeField(before.length, v); break;
    case 4: ForgeField(before.modified.seconds, v); break;
    case 5: ForgeField(before.modified.nanoseconds, v); break;
    case 6: ForgeField(before.keptFrom, v); break;
    case 7: ForgeBytes(before.kept, v, 5000); break;
    default: ForgeField(before.guardSum, v); break;
  }
}
constexpr int kFileBeforeFields = 9;

// The resume point inside encoded bytes, forged there when they hold one.
void ForgeEncodedResumePoint(Bytes& bytes, int field, std::uint64_t v) {
  auto point = vamo::DecodeResumePoint(bytes);
  if (!point) return;
  ForgeResumePoint(*point, field, v);
  bytes = vamo::EncodeResumePoint(*point);
}

Bytes Sealed(const Bytes& body) {
  vamo::FieldWriter out;
  for (const std::uint8_t byte : body) out.U8(byte);
  return out.Sealed();
}

struct Forgery {
  Bytes journal;
  std::optional<Bytes> resumePoint;  // nullopt: none on the disk
};

Forgery Forge(Input& in, const Forgery& real) {
  const std::uint8_t flags = in.Byte();
  Forgery forged = real;
  if (flags & 1u) forged.journal = Sealed(in.Rest());
  if (flags & 2u) forged.resumePoint = Sealed(in.Rest());
  auto journal = vamo::DecodeScanJournal(forged.journal);
  while (!in.Done()) {
    const std::uint8_t selector = in.Byte();
    const std::uint64_t value = in.U64();
    if (selector < 128) {
      if (!journal) continue;
      vamo::FileBefore* files[] = {&journal->inbound, &journal->outbound, &journal->days,
                                   &journal->resumePoint};
      vamo::FileBefore& before = *files[selector % 4];
      const int field = selector / 4 % (kFileBeforeFields + kResumePointFields);
      if (field < kFileBeforeFields) {
        ForgeFileBefore(before, field, value);
      } else {
        // The resume point the journal would put back.
        ForgeEncodedResumePoint(before.kept, field - kFileBeforeFields, value);
        before.length = before.keptFrom + before.kept.size();
      }
    } else if (forged.resumePoint) {
      ForgeEncodedResumePoint(*forged.resumePoint, (selector - 128) % kResumePointFields, value);
    }
  }
  if (journal) forged.journal = vamo::EncodeScanJournal(*journal);
  return forged;
}

const Bytes& BytesOf(const Files& files, const std::string& path) {
  static const Bytes none;
  const auto found = files.find(path);
  return found == files.end() ? none : found->second.bytes;
}

// The bytes of a history file that the recovering run must leave alone.
std::size_t Untouchable(const Files& before, const std::string& path,
                        const vamo::FileBefore* rolledBackBy, std::size_t recordSize,
                        std::size_t rewritableRecords) {
  const auto found = before.find(path);
  if (rolledBackBy) {
    if (rolledBackBy->state == vamo::FileState::kThere) {
      // Only the file the journal was written for, as long as its kept part.
      if (found == before.end() || found->second.inode != rolledBackBy->identity.inode ||
          rolledBackBy->identity.device != 1 ||
          rolledBackBy->keptFrom > found->second.bytes.size())
        Fail();
      return static_cast<std::size_t>(rolledBackBy->keptFrom);
    }
    // A file the scan made is deleted only when it is that file.
    if (found != before.end() && found->second.inode != rolledBackBy->identity.inode) Fail();
    return 0;
  }
  if (found == before.end()) return 0;
  const std::size_t whole = found->second.bytes.size() / recordSize;
  return (whole - std::min(whole, rewritableRecords)) * recordSize;
}

void ExpectOnlyAppended(const Files& before, const Files& after, const std::string& path,
                        const vamo::FileBefore* rolledBackBy, std::size_t recordSize,
                        std::size_t rewritableRecords) {
  const std::size_t kept = Untouchable(before, path, rolledBackBy, recordSize, rewritableRecords);
  const Bytes& was = BytesOf(before, path);
  const Bytes& now = BytesOf(after, path);
  if (now.size() < kept || !std::equal(was.begin(), was.begin() + static_cast<std::ptrdiff_t>(kept),
                                       now.begin()))
    Fail();
  // A torn tail (left by the stopped scan, the journal set aside) stays
  // only until the next record is written over it.
  if (now.size() % recordSize != 0 && now != was) Fail();
  // No more than a record for every line of the log (and two for the day
  // records a scan may write over).
  if (now.size() > kept + (Log().size() + 2) * recordSize) Fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const Lines& log = Log();
  const std::size_t firstLines = log.size() * in.Byte() / 255;
  const int stopAt = 1 + in.Byte() % 48;

  ScanHarness h;
  h.settings.today = vamo::LocalDateTime{1993, 12, 8, 2, 12, 0, 0, 0};
  if (firstLines > 0) {
    h.SetLog(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(firstLines)));
    if (h.Scan()) Fail();
  }
  h.SetLog(log);
  h.fake.files.failAtChange = stopAt;
  (void)h.Scan();
  h.fake.files.failAtChange.reset();

  const std::string& journalPath = h.settings.journalPath;
  const std::string& pointPath = h.settings.resumePointPath;
  const vamo::ScanFiles paths{h.settings.inboundPath, h.settings.outboundPath, h.settings.dayPath,
                              pointPath, journalPath};
  Forgery real;
  if (h.fake.files.Has(journalPath)) {
    real.journal = h.fake.files.Bytes(journalPath);
  } else {
    // The scan ended: a journal as the next one would take it.
    vamo::ScanJournal taken;
    if (vamo::TakeJournal(h.fake.files, paths, taken)) Fail();
    real.journal = vamo::EncodeScanJournal(taken);
  }
  if (h.fake.files.Has(pointPath)) real.resumePoint = h.fake.files.Bytes(pointPath);

  const Forgery forged = Forge(in, real);
  h.fake.files.PutBytes(journalPath, forged.journal);
  if (forged.resumePoint) h.fake.files.PutBytes(pointPath, *forged.resumePoint);
  const Files before = h.fake.files.files;
  const auto journal = vamo::DecodeScanJournal(forged.journal);
  // A resume point other than the journal's that fits the history: the
  // journal's scan (or a later one) ended, and it is deleted unapplied.
  bool ended = false;
  if (journal && forged.resumePoint) {
    const auto point = vamo::DecodeResumePoint(*forged.resumePoint);
    const auto shape = vamo::ShapeOfHistory(h.fake.files, paths.inbound, paths.outbound,
                                            paths.days);
    ended = point && !point->olderLayout && shape && point->history == *shape &&
            !(journal->resumePoint.state == vamo::FileState::kThere &&
              journal->resumePoint.kept == *forged.resumePoint);
  }

  h.fake.console = {};
  const vamo::MaybeRunEnd end = h.Scan();
  if (end) {
    const std::string& errors = h.fake.console.errors;
    const bool refused =
        errors.find("), which holds part of a scan that did not end: nothing changed;") !=
            std::string::npos ||
        errors.find("The history files do not fit each other (") != std::string::npos;
    if (!refused) {
      std::fprintf(stderr, "%s", errors.c_str());
      Fail();
    }
    // Refused with the journal in place: the history files and the resume
    // point are as they were. Refused after the journal was dealt with: the
    // checks below hold for what it did.
    if (h.fake.files.Has(journalPath)) {
      for (const std::string* path : {&paths.inbound, &paths.outbound, &paths.days, &pointPath})
        if (h.fake.files.files.count(*path) != before.count(*path) ||
            BytesOf(h.fake.files.files, *path) != BytesOf(before, *path))
          Fail();
      return 0;
    }
  }
  const Files after = h.fake.files.files;

  const std::string setAside = vamo::SetAsideName(journalPath);
  if (after.count(journalPath)) Fail();
  const bool rolledBack = !after.count(setAside) && !ended;
  if (rolledBack && !journal) Fail();
  for (const auto& [path, file] : after) {
    if (path == setAside) {
      if (file.bytes != forged.journal) Fail();
    } else if (path != paths.inbound && path != paths.outbound && path != paths.days &&
               path != pointPath && BytesOf(before, path) != file.bytes) {
      Fail();
    }
  }
  ExpectOnlyAppended(before, after, paths.inbound, rolledBack ? &journal->inbound : nullptr,
                     vamo::kCallRecordSize, 0);
  ExpectOnlyAppended(before, after, paths.outbound, rolledBack ? &journal->outbound : nullptr,
                     vamo::kCallRecordSize, 0);
  ExpectOnlyAppended(before, after, paths.days, rolledBack ? &journal->days : nullptr,
                     vamo::kDayRecordSize, 2);

  if (end) return 0;

  // What is scanned is scanned: the same log again changes nothing (the
  // resume point may be written anew, with the same bytes, when the log ends
  // in a line that waits for the next one).
  if (h.Scan()) Fail();
  const Files again = h.fake.files.files;
  if (again.size() != after.size()) Fail();
  for (const auto& [path, file] : again)
    if (!after.count(path) || after.at(path).bytes != file.bytes ||
        after.at(path).stamp != file.stamp)
      Fail();
  return 0;
}
