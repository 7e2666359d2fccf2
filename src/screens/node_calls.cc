/*
 * Gathers the calls that went to one node in a single pass over the call file, then words their
 * totals as one line. CallsOfNode keeps the indexes of the matching records beside running sums,
 * not the records themselves. NodeTotalsLine works from that result alone and reads no file; it
 * does not show the failed flag, which tells whether the sums are complete.
 */
#include "screens/node_calls.h"

#include "frame/text_format.h"
#include "history/call_record_stream.h"
#include "screens/call_list.h"

namespace vamo {
namespace {

// Totals beyond what the fields of one call hold: hours without a bound.
std::string LongDuration(std::uint64_t seconds) {
  // Right for values below 100 only; the callers pass remainders of 60. 5025 seconds become
  // 1:23:45.
  const auto two = [](std::uint64_t value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  return std::to_string(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string LongHundredths(std::uint64_t value) {
  // Two separate digits keep the leading zero: 1405 becomes 14.05.
  const std::uint64_t cents = value % 100;
  return std::to_string(value / 100) + "." + static_cast<char>('0' + cents / 10) +
         static_cast<char>('0' + cents % 10);
}

std::string Trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

}  // namespace

bool SameNode(const CallRecord& a, const CallRecord& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point;
}

NodeCalls CallsOfNode(RandomAccessFile& file, std::int32_t lastRecord, const CallRecord& call) {
  NodeCalls calls;
  calls.zone = call.zone;
  calls.net = call.net;
  calls.node = call.node;
  calls.point = call.point;
  CallRecordStream stream(file);
  CallRecord record;
  std::int32_t index = 0;
  // The bound is tested before the read, so a negative lastRecord reads nothing and does not count
  // as failed.
  for (; index <= lastRecord && stream.Next(record); ++index) {
    if (!SameNode(record, call)) continue;
    calls.records.push_back(index);
    calls.seconds += record.seconds;
    // The cast comes first so that the two counts are added as doubles, not as integers.
    calls.bytes += static_cast<double>(record.bytesReceived) + record.bytesSent;
    calls.cost += record.cost;
  }
  // The index moves on only after a successful read: if record 4 of 0 to 9 cannot be read, it
  // stays 4, and the sums cover records 0 to 3.
  calls.failed = index <= lastRecord;
  return calls;
}

std::string NodeTotalsLine(const NodeCalls& calls, std::size_t width) {
  CallRecord node;
  node.zone = calls.zone;
  node.net = calls.net;
  node.node = calls.node;
  node.point = calls.point;
  const std::string address = AddressOf(node);
  const std::string count = Trimmed(FormatCount(static_cast<std::int32_t>(calls.records.size())));
  const std::string time = LongDuration(calls.seconds);
  const std::string bytes = Trimmed(FormatAmount(calls.bytes, 20));
  const std::string cost = LongHundredths(calls.cost);
  const std::string calling = count + (calls.records.size() == 1 ? " call, " : " calls, ");
  // Ordered from longest to shortest, as the loop below takes the first that fits.
  const std::string forms[] = {
      " " + address + " alone: " + calling + time + " online, " + bytes + " bytes, costs " +
          cost + " ",
      " " + address + ": " + calling + time + ", " + bytes + " bytes, " + cost + " ",
      " " + address + ": " + count + " " + time + " " + bytes + " " + cost + " ",
  };
  for (const std::string& form : forms)
    if (form.size() <= width) return form;
  // Even the shortest form is too long here, so its end, the cost first, is cut off.
  return forms[2].substr(0, width);
}

}  // namespace vamo
