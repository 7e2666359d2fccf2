/*
 * Sums up two history files, outgoing before incoming, into one text report. WriteSummaryReport
 * creates the report file first and gives up when that fails. WriteBlock then lets ReadBlock run
 * through a whole history before it prints the block, since the dates, the day count and the
 * averages at its top are known only after the last record. The two blocks share the output file
 * but no sums.
 */
#include "reports/summary_report.h"


#include "frame/report_fields.h"
#include "frame/text_format.h"
#include "history/calendar.h"
#include "history/call_record_stream.h"
#include "history/call_summary.h"
#include "reports/report_file.h"

namespace vamo {
namespace {

// month/day/full year, plain numbers: 7/1/1993.
std::string UsDate(PackedDateTime stamp) {
  const DateTimeFields date = UnpackDateTime(stamp);
  return std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
         std::to_string(date.year);
}

// Every record of the file; nullopt when it cannot be opened.
std::optional<CallSummary> ReadBlock(Os& os, const std::string& path) {
  const auto file = os.files.Open(path, OpenMode::kRead).file;
  if (!file) return std::nullopt;
  CallSummary block;
  CallRecordStream stream(*file);
  CallRecord record;
  while (stream.Next(record)) block.Add(record);
  // A read error does not discard what was summed before it: the console gets the message, and the
  // block is still written from those records, so it may cover only part of the history.
  if (stream.failed())
    WriteErrorLine(os.console, "Can't read " + path + ": " + ReadFailureText(*file));
  return block;
}

void WriteBlock(Os& os, ReportFile& out, const std::string& path) {
  const std::optional<CallSummary> block = ReadBlock(os, path);
  // The test for nullopt has to come first, as block holds nothing to look at when the file could
  // not be opened. A file without records leaves here too, before its dates and averages are asked
  // for.
  if (!block || block->totals.calls == 0) {
    out.Line("Report from :");
    out.Line("");
    out.Line(" no activities ! ");
    out.Line("");
    return;
  }
  const std::int16_t days = block->Days();
  out.Line("Report from : " + UsDate(block->first) + " to: " + UsDate(block->last) +
           "    Days : " + std::to_string(days));

  const TrafficTotals& totals = block->totals;
  out.Line("");
  out.Line("Records                 : " + NumberField(totals.calls, 6));
  out.Line("Avarage calls per day   : " + OneDecimalField(block->CallsPerDay(), 6));
  out.Line("");
  out.Line("                         summary        per call       per day");
  // A label of 20 characters and three columns of 14 make 62; a label of another length would
  // shift its row.
  out.Line(std::string(62, '-'));
  const auto amounts = [&](const char* label, double sum) {
    out.Line(label + AmountField(sum, 14) + AmountField(block->PerCall(sum), 14) +
             AmountField(block->PerDay(sum), 14));
  };
  amounts("Received bytes    : ", totals.bytesReceived);
  amounts("Transmitted bytes : ", totals.bytesSent);
  amounts("Transfersummary   : ", totals.TransferSum());
  const auto duration = [](std::uint32_t seconds) {
    return PadLeft(FormatDuration(static_cast<std::int32_t>(seconds)), 14);
  };
  out.Line("Connecttime       : " + duration(totals.connectSeconds) +
           duration(block->PerCall(totals.connectSeconds)) +
           duration(block->PerDay(totals.connectSeconds)));
  const auto money = [](std::uint32_t hundredths) {
    return PadLeft(FormatHundredths(hundredths), 14);
  };
  out.Line("Costs             : " + money(totals.costs) +
           money(block->PerCall(totals.costs)) + money(block->PerDay(totals.costs)));
}

}  // namespace

bool WriteSummaryReport(Os& os, const std::string& mailerDirectory,
                        const HistoryNames& names, const KeptFiles& kept) {
  WriteLine(os.console, "Creating summary report.. please wait!");
  ReportFile out(os.files, os.console, kept, kSummaryReportName);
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
  // The result of Line is not looked at above, so Close has to be the last step and its answer the
  // one returned.
  return out.Close();
}

}  // namespace vamo
