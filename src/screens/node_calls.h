#pragma once
// The calls of one node: where they are in the call file, for a list of
// them alone, and their totals. One pass over the file, many records per
// read; moving in the list afterwards reads only the records it draws.

#include <cstdint>
#include <string>
#include <vector>

#include "history/call_record.h"
#include "platform/file_system.h"

namespace vamo {

struct NodeCalls {
  // The node: zone, net, node and point of its calls.
  std::int16_t zone = 0, net = 0, node = 0, point = 0;
  std::vector<std::int32_t> records;  // the calls' indexes, in file order
  std::uint64_t seconds = 0;
  double bytes = 0;           // received and sent
  std::uint64_t cost = 0;     // hundredths
  bool failed = false;        // the file could not be read to its end
};

// True when the call went to the same address (point included).
bool SameNode(const CallRecord& a, const CallRecord& b);

// The calls of the records 0 to lastRecord that went to the node of `call`.
NodeCalls CallsOfNode(RandomAccessFile& file, std::int32_t lastRecord, const CallRecord& call);

// The node's totals as one line of at most `width` characters:
// " 2:240/5.0 alone: 12 calls, 1:23:45 online, 1.234.567 bytes, costs 14.76 ";
// shorter forms where that does not fit.
std::string NodeTotalsLine(const NodeCalls& calls, std::size_t width);

}  // namespace vamo
