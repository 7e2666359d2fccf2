/*
 * Filters the call histories by month and address and writes the matching calls and their sums as
 * a text report. WriteTrafficReport turns the arguments into options and a period, prints
 * warnings, opens the report file and runs WriteSection once per wanted direction. WriteSection
 * makes a single pass over its history: a record has to pass the period test and then the
 * AddressMatcher before it is added to the totals and, with details on, printed at once. The sums
 * therefore follow the detail lines, and WriteSectionSummary needs nothing but the totals.
 */
#include "reports/traffic_report.h"

#include <array>
#include <string_view>
#include <vector>

#include "frame/node_address.h"
#include "frame/text_format.h"
#include "history/call_record_stream.h"
#include "frame/report_fields.h"
#include "reports/report_file.h"
#include "history/traffic_totals.h"
#include "reports/report_option_warnings.h"

namespace vamo {
namespace {

// The casts read the four parts as unsigned, so a stored -1 shows as 65535. AddressInto makes the
// same casts; the two have to agree, or a target copied from a detail line would not match its own
// call.
std::string AddressOf(const CallRecord& record) {
  return AddressText(static_cast<std::uint16_t>(record.zone),
                     static_cast<std::uint16_t>(record.net),
                     static_cast<std::uint16_t>(record.node),
                     static_cast<std::uint16_t>(record.point));
}

// The digits of value at `at`; returns the position behind them.
char* PutNumber(char* at, std::uint16_t value) {
  // Five places are enough for 65535, the largest 16-bit value. The digits come out last first,
  // 240 as 0, 4, 2, and are copied backwards; the do loop runs once even for 0, which gives "0".
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value = static_cast<std::uint16_t>(value / 10);
  } while (value != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

// AddressText of the record in the caller's buffer: a report over a
// million calls tests every address, and a string for each would cost more
// than reading the file. 23 characters at most.
std::string_view AddressInto(const CallRecord& record, std::array<char, 24>& buffer) {
  char* at = buffer.data();
  at = PutNumber(at, static_cast<std::uint16_t>(record.zone));
  *at++ = ':';
  at = PutNumber(at, static_cast<std::uint16_t>(record.net));
  *at++ = '/';
  at = PutNumber(at, static_cast<std::uint16_t>(record.node));
  *at++ = '.';
  at = PutNumber(at, static_cast<std::uint16_t>(record.point));
  // The view points into the caller's buffer and is good only as long as that buffer lives and is
  // not refilled.
  return std::string_view(buffer.data(), static_cast<std::size_t>(at - buffer.data()));
}

// Whether a record's address text holds the match text, remembered per
// address: a history has a few hundred addresses over a million calls.
class AddressMatcher {
 public:
  // Only a view of the text is kept, so the string behind it must outlive the matcher.
  explicit AddressMatcher(std::string_view text) : text_(text), slots_(kSlots) {}

  bool Matches(const CallRecord& record) {
    // Four parts of 16 bits fill the 64-bit key exactly, so two different addresses cannot share
    // one: 2:240/5.1 becomes 0x000200F000050001.
    const std::uint64_t key = std::uint64_t{static_cast<std::uint16_t>(record.zone)} << 48 |
                              std::uint64_t{static_cast<std::uint16_t>(record.net)} << 32 |
                              std::uint64_t{static_cast<std::uint16_t>(record.node)} << 16 |
                              std::uint64_t{static_cast<std::uint16_t>(record.point)};
    // The multiplication spreads the key into the high bits, and the top 12 of them pick one of
    // 4096 slots. Addresses that fall on the same slot replace each other, which costs a new
    // search but cannot give a wrong answer, as the full key is compared.
    Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits)];
    // The used flag is needed because an untouched slot has key 0, which is also the key of
    // 0:0/0.0.
    if (!slot.used || slot.key != key) {
      std::array<char, 24> buffer;
      // The text may stand anywhere in the address: "2:240/5" finds 2:240/5.1, but also 2:240/50.0
      // and 12:240/5.0.
      slot = {key, true, AddressInto(record, buffer).find(text_) != std::string_view::npos};
    }
    return slot.matches;
  }

 private:
  static constexpr int kSlotBits = 12;  // 64 KB
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  struct Slot {
    std::uint64_t key = 0;
    bool used = false;
    bool matches = false;
  };
  std::string_view text_;
  std::vector<Slot> slots_;
};

void WriteNoActivities(ReportFile& out) {
  out.Line("");
  out.Line(" no activities ! ");
  out.Line("");
}

void WriteSectionSummary(ReportFile& out, const TrafficTotals& totals) {
  // Leaving here also keeps the divisions by calls below from dividing by zero.
  if (totals.calls == 0) {
    WriteNoActivities(out);
    return;
  }
  const double calls = totals.calls;
  out.Line("");
  out.Line("Records                 : " + NumberField(totals.calls, 6));
  out.Line("");
  out.Line("                           summary      per call");
  out.Line(std::string(48, '-'));
  const auto amounts = [&](const char* label, double sum) {
    out.Line(label + AmountField(sum, 14) + AmountField(sum / calls, 14));
  };
  amounts("Received bytes    : ", totals.bytesReceived);
  amounts("Sent bytes        : ", totals.bytesSent);
  amounts("Transfersummary   : ", totals.TransferSum());
  const auto duration = [](std::uint32_t seconds) {
    return PadLeft(FormatDuration(static_cast<std::int32_t>(seconds)), 14);
  };
  // Seconds and costs are divided as integers and lose the remainder: 100 seconds over 3 calls
  // give 33. The byte averages above are divided as double.
  out.Line("Connecttime       : " + duration(totals.connectSeconds) +
           duration(totals.connectSeconds / totals.calls));
  out.Line("Costs             : " + PadLeft(FormatHundredths(totals.costs), 14) +
           PadLeft(FormatHundredths(totals.costs / totals.calls), 14));
}

// One section over one history file: the selected calls, then their sums.
void WriteSection(Os& os, ReportFile& out, const std::string& historyPath,
                  const ReportOptions& options, const ReportPeriod& period) {
  TrafficTotals totals;
  // The column heads are written before the file is opened, so they also stand above a section
  // without activities.
  if (options.details) {
    out.Line("");
    out.Line(" Date    Time       Address              Transfer    Hours    Costs  ");
    out.Line("");
  }
  // When the file does not open, the totals stay at zero and the summary below reports no
  // activities.
  if (auto file = os.files.Open(historyPath, OpenMode::kRead).file) {
    CallRecordStream stream(*file);
    CallRecord record;
    AddressMatcher matcher(options.matchText);
    while (stream.Next(record)) {
      if (!period.Contains(record.endTime)) continue;
      // The period test comes first because it is just two comparisons. Without a target the
      // matcher is not asked at all; the default ":" would match every address anyway.
      if (options.nodeGiven && !matcher.Matches(record)) continue;
      totals.Add(record);
      if (options.details) out.Line(TrafficDetailLine(record));
    }
    if (stream.failed())
      WriteErrorLine(os.console, "Can't read " + historyPath + ": " + ReadFailureText(*file));
  }
  WriteSectionSummary(out, totals);
}

}  // namespace

// Date and time are those of the end of the call, the same stamp the period test uses.
std::string TrafficDetailLine(const CallRecord& record) {
  const DateTimeFields end = UnpackDateTime(record.endTime);
  // The transfer is added as 32-bit integers, wrapping as they would.
  const auto transfer = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(record.bytesReceived) +
      static_cast<std::uint32_t>(record.bytesSent));
  std::string line;
  line.reserve(80);
  line += FormatDate(static_cast<std::uint16_t>(end.day),
                     static_cast<std::uint16_t>(end.month), end.year);
  line += ' ';
  line += FormatTime(static_cast<std::uint16_t>(end.hour),
                     static_cast<std::uint16_t>(end.minute));
  line += "  ";
  line += PadRight(AddressOf(record), 18);
  line += PadLeft(FormatCount(transfer), 14);
  line += "   ";
  line += FormatDuration(record.seconds);
  line += PadLeft(FormatHundredths(record.cost), 9);
  return line;
}

bool WriteTrafficReport(Os& os, const std::string& mailerDirectory,
                        const HistoryNames& names, const KeptFiles& kept,
                        const std::vector<std::string>& arguments,
                        const LocalDateTime& today) {
  const ReportOptions options = ReadReportOptions(arguments);
  const ReportPeriod period =
      ReportPeriodFor(today, options.monthsBack, options.periodLength);
  // Warnings do not stop the report; they come before the file is created, so they appear even if
  // that fails.
  for (const std::string& warning : DoubtfulOptionWarnings(options, period))
    WriteErrorLine(os.console, warning);
  WriteLine(os.console,
            "VAMO, creating report for " + options.matchText + ".... wait...");

  const std::string outbound = JoinPath(mailerDirectory, names.outbound);
  const std::string inbound = JoinPath(mailerDirectory, names.inbound);
  // -F may name anything: the kept files are refused.
  ReportFile out(os.files, os.console, kept, options.fileName);
  if (!out.created()) return false;
  out.Line("");
  if (options.nodeGiven) {
    out.Line("Report generated by VAMO 3.0");
    out.EmptyLines(2);
    out.Line("Connections with : " + options.matchText);
    out.Line("");
  }
  // The second date is the first day after the period: 01.02.93 to 01.03.93 covers February alone.
  const std::string span = MonthStartText(period.start) + " to : " + MonthStartText(period.end);
  // The two switches are tested separately, so with both -I and -O neither section is written and
  // only the heading remains.
  if (!options.incomingOnly) {
    out.Line("Outgoing traffic from : " + span);
    WriteSection(os, out, outbound, options, period);
  }
  if (!options.outgoingOnly) {
    out.EmptyLines(2);
    out.Line("Incoming traffic from : " + span);
    WriteSection(os, out, inbound, options, period);
  }
  return out.Close();
}

}  // namespace vamo
