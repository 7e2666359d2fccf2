/*
 * Runs the log scanners on files held in memory and decodes the history they leave. The
 * constructor, or BinkdHarness for the other kind of log, sets the paths and the date; a test then
 * puts a log, scans it and reads the records back. These steps meet only in fake.files and
 * settings, so a path changed after a scan makes the readers look in another place.
 */
#include "support/status_log_scan_harness.h"

#include <span>

#include "base/packed_date_time.h"
#include "scan/binkd_log_reader.h"
#include "scan/mailer_log_scan.h"

namespace vamo::testing {
namespace {

template <typename Record, std::size_t Size, typename Decode>
std::vector<Record> ReadRecords(const FakeFileSystem& files,
                                const std::string& path, Decode decode) {
  std::vector<Record> records;
  // A file that was never made reads as no records, just like an empty one.
  if (!files.Has(path)) return records;
  const std::vector<std::uint8_t>& bytes = files.Bytes(path);
  // Only whole records are decoded: with a Size of 10, 25 bytes give two records and the last 5
  // are left out.
  for (std::size_t at = 0; at + Size <= bytes.size(); at += Size)
    records.push_back(decode(std::span<const std::uint8_t, Size>(bytes.data() + at, Size)));
  return records;
}

}  // namespace

std::string LogLine(char mark, std::string_view stamp, std::string_view message) {
  std::string line(1, mark);
  line += ' ';
  line += stamp;
  line += " BINK ";
  line += message;
  return line;
}

std::vector<std::string> CallLines(const std::string& stamp, char direction,
                                   const std::string& address) {
  // An incoming call gives its address only in the Remote line below.
  const std::string start = direction == 'o' ? "Dialing " + address : "Incoming call";
  return {LogLine('+', stamp + ":00", start), LogLine(':', stamp + ":10", "Connect 9600"),
          LogLine(':', stamp + ":11", "Remote (" + address + ")"),
          LogLine('+', stamp + ":20", "CPS: 100 (2000 bytes)"),
          LogLine('*', stamp + ":20", "Received-Z 0001.PKT"),
          LogLine('*', stamp + ":40", "End of connection attempt")};
}

ScanHarness::ScanHarness() {
  settings.inboundPath = "/mail/SAVEIN.HIS";
  settings.outboundPath = "/mail/SAVEOUT.HIS";
  settings.dayPath = "/mail/TRANSFER.HIS";
  settings.resumePointPath = "/mail/SCANPOS.VAM";
  settings.journalPath = "/mail/SCANJRNL.VAM";
  settings.statusLogPath = "/mail/BINKLEY.LOG";
  // The figure after the day is the weekday, Sunday being 0: 15 Dec 1993 was a Wednesday, so 3.
  settings.today = LocalDateTime{1993, 12, 15, 3, 12, 0, 0, 0};
}

ScanHarness BinkdHarness() {
  ScanHarness h;
  h.binkd = true;
  h.settings.statusLogPath = "/mail/binkd";
  h.settings.remoteSystemsPath = "/mail/REMOTES.VAM";
  h.settings.today = LocalDateTime{2027, 1, 5, 2, 12, 0, 0, 0};
  return h;
}

void ScanHarness::SetLog(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  SetLogText(text);
}

void ScanHarness::SetLogText(std::string_view text) {
  fake.files.Put(settings.statusLogPath, text);
}

MaybeRunEnd ScanHarness::Scan() { return ScanThrough(fake.files); }

MaybeRunEnd ScanHarness::ScanThrough(FileSystem& files) {
  // Each question is kept before it is answered, and the list goes on growing over repeated scans
  // of one harness.
  const PriceCall price = [this](const CallEnd& call) {
    questions.push_back(call);
    return Price(call.day, call.hour);
  };
  // Only the file system can be replaced; the record readers still look in fake.files, so a double
  // must pass its writes on to it for them to be seen.
  Os os{files, fake.clock, fake.environment, fake.console};
  if (binkd) return ScanMailerLog(os, settings, price, LogOf<BinkdLogReader>{});
  return ScanStatusLog(os, settings, price);
}

std::vector<CallRecord> ScanHarness::Inbound() const {
  return ReadRecords<CallRecord, kCallRecordSize>(fake.files, settings.inboundPath,
                                                  DecodeCallRecord);
}

std::vector<CallRecord> ScanHarness::Outbound() const {
  return ReadRecords<CallRecord, kCallRecordSize>(fake.files, settings.outboundPath,
                                                  DecodeCallRecord);
}

std::vector<DayRecord> ScanHarness::Days() const {
  return ReadRecords<DayRecord, kDayRecordSize>(fake.files, settings.dayPath,
                                                DecodeDayRecord);
}

PackedDateTime ScanHarness::ResumeMark() const {
  // The mark is the time stamp of the outbound history file, not anything stored at
  // resumePointPath.
  return fake.files.StampOf(settings.outboundPath);
}

}  // namespace vamo::testing
