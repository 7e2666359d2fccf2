#include "reports/summary_report.h"


#include "frame/text_format.h"
#include "history/calendar.h"
#include "history/call_record_stream.h"
#include "reports/report_fields.h"
#include "reports/report_file.h"
#include "reports/traffic_totals.h"

namespace vamo {
namespace {

// month/day/full year, plain numbers: 7/1/1993.
std::string UsDate(PackedDateTime stamp) {
  const DateTimeFields date = UnpackDateTime(stamp);
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

struct HistoryBlock {
  TrafficTotals totals;
  PackedDateTime first = 0, last = 0;
};

// Every record of the file; nullopt when it cannot be opened.
std::optional<HistoryBlock> ReadBlock(Os& os, const std::string& path) {
  const auto file = os.files.Open(path, OpenMode::kRead).file;
  if (!file) return std::nullopt;
  HistoryBlock block;
  CallRecordStream stream(*file);
  CallRecord record;
  while (stream.Next(record)) {
    if (block.totals.calls == 0) block.first = record.endTime;
    block.last = record.endTime;
    block.totals.Add(record);
  }
  if (stream.failed()) WriteErrorLine(os.console, "Can't read " + path);
  return block;
}

void WriteBlock(Os& os, ReportFile& out, const std::string& path) {
  const std::optional<HistoryBlock> block = ReadBlock(os, path);
  if (!block || block->totals.calls == 0) {
    out.Line("Report from :");
    out.Line("");
    out.Line(" no activities ! ");
    out.Line("");
    return;
  }
  const DateTimeFields first = UnpackDateTime(block->first);
  const DateTimeFields last = UnpackDateTime(block->last);
  // The count is a 16-bit number; a span that comes out at 0 or less (the
  // last record dated before the first) is taken as one day, so that no
  // average divides by zero or turns negative.
  std::int16_t days = static_cast<std::int16_t>(
      DaysSpanned(first.day, first.month, first.year, last.day, last.month, last.year));
  if (days <= 0) days = 1;
  out.Line("Report from : " + UsDate(block->first) + " to: " + UsDate(block->last) +
           "    Days : " + std::to_string(days));

  const TrafficTotals& totals = block->totals;
  const double calls = totals.calls;
  out.Line("");
  out.Line("Records                 : " + NumberField(totals.calls, 6));
  out.Line("Avarage calls per day   : " + OneDecimalField(calls / days, 6));
  out.Line("");
  out.Line("                         summary        per call       per day");
  out.Line(std::string(62, '-'));
  const auto amounts = [&](const char* label, double sum) {
    out.Line(label + AmountField(sum, 14) + AmountField(sum / calls, 14) +
             AmountField(sum / days, 14));
  };
  amounts("Received bytes    : ", totals.bytesReceived);
  amounts("Transmitted bytes : ", totals.bytesSent);
  amounts("Transfersummary   : ", totals.TransferSum());
  const auto perDay = static_cast<std::uint32_t>(days);
  const auto duration = [](std::uint32_t seconds) {
    return PadLeft(FormatDuration(static_cast<std::int32_t>(seconds)), 14);
  };
  out.Line("Connecttime       : " + duration(totals.connectSeconds) +
           duration(totals.connectSeconds / totals.calls) +
           duration(totals.connectSeconds / perDay));
  const auto money = [](std::uint32_t hundredths) {
    return PadLeft(FormatHundredths(hundredths), 14);
  };
  out.Line("Costs             : " + money(totals.costs) +
           money(totals.costs / totals.calls) + money(totals.costs / perDay));
}

}  // namespace

bool WriteSummaryReport(Os& os, const std::string& mailerDirectory,
                        const HistoryNames& names) {
  WriteLine(os.console, "Creating summary report.. please wait!");
  ReportFile out(os.files, os.console, kSummaryReportName);
  if (!out.created()) return false;
  constexpr char kDoubleLine = '\xCD';  // code page 437
  out.EmptyLines(2);
  out.Line("Summary of outgoing traffic             ");
  out.Line(std::string(40, kDoubleLine) + " ");
  out.EmptyLines(2);
  WriteBlock(os, out, JoinPath(mailerDirectory, names.outbound));
  out.EmptyLines(3);
  out.Line("Summary of incoming traffic ");
  out.Line(std::string(41, kDoubleLine) + " ");
  out.EmptyLines(2);
  WriteBlock(os, out, JoinPath(mailerDirectory, names.inbound));
  return out.Close();
}

}  // namespace vamo
