#pragma once
// Running sums of a sequence of calls: the traffic report's sections, the
// summary report's blocks and the web page's totals.

#include <cstdint>

#include "history/call_record.h"

namespace vamo {

struct TrafficTotals {
  std::uint32_t calls = 0;
  double bytesReceived = 0;
  double bytesSent = 0;
  std::uint32_t connectSeconds = 0;  // wraps beyond 32 bits, like the counters
  std::uint32_t costs = 0;           // hundredths; wraps beyond 32 bits
  // At most 255 a call: 16 million calls before these wrap.
  std::uint32_t filesReceived = 0;
  std::uint32_t filesSent = 0;

  void Add(const CallRecord& record) {
    ++calls;
    bytesReceived += record.bytesReceived;
    bytesSent += record.bytesSent;
    connectSeconds += record.seconds;
    costs += record.cost;
    filesReceived += record.filesReceived;
    filesSent += record.filesSent;
  }

  double TransferSum() const { return bytesReceived + bytesSent; }
};

}  // namespace vamo
