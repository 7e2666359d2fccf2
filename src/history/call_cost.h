#pragma once
// The telephone cost of a mail call under the unit-charge tariff of VAMO.CFG,
// and the node lookup it rests on (also used by the node information window).

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "frame/node_address.h"
#include "frame/run_end.h"
#include "frame/tariff_settings.h"
#include "history/node_memo.h"
#include "history/call_end.h"
#include "nodelist/nodelist.h"
#include "platform/console.h"

namespace vamo {

// The values of the last node found.
struct NodeSummary {
  std::uint8_t tariffZone = 0;  // first matching phone prefix; 0 for none
  std::string phoneNumber;      // at most 15 characters
  std::string systemName;       // at most 25
  std::string sysopName;        // at most 25
  std::string location;         // at most 20
  std::uint16_t baudRate = 0;
};

struct NodeLookup {
  bool found = false;
  // Exit code 1 when a block of the index cannot be read.
  MaybeRunEnd end;
};

// Finds zone:net/node.point, or else for a point its boss node .0. When
// found, summary holds the node's values and its tariff zone; otherwise it
// keeps those of the last node found. A record that cannot be read counts
// as not found.
[[nodiscard]] NodeLookup LookUpNode(Nodelist& nodelist, const TariffSettings& tariff,
                      const NodeAddress& address, NodeSummary& summary);

// Some holiday falls on this day and month (holidays recur every year).
bool IsHoliday(const TariffSettings& tariff, int day, int month);

// What pricing a call needs, for the whole run; the tariff and the nodelist
// stay as they are while it is in use.
struct CostContext {
  const TariffSettings& tariff;
  std::uint8_t ownZone = 0;
  Nodelist& nodelist;
  Console& console;
  // The values of the node last read from the nodelist.
  NodeSummary summary;
  // Set when an index block could not be read: the run has to end with this
  // exit code, and no further call is priced.
  MaybeRunEnd end;
  // Where the record of the summary's node lies: a warning about a node
  // taken from the memo reads its values again only when they are not there.
  std::int32_t summaryOffset = kNodeNotFound;
  NodeMemo memo{};
  // The calls of a scan end on few dates, one after the other: what the
  // tariff makes of the date of the last call priced.
  struct PricedDate {
    int day = 0, month = 0, year = 0;  // day 0: none yet
    bool holiday = false;
    int weekday = 0;
  } lastDate{};
  // The nodes the tariff could not place, and the calls charged one unit
  // for it: counted for the line after the scan.
  std::set<std::uint64_t> warnedNodes{};
  std::uint64_t unplacedCalls = 0;
  // A tariff without a UNITCHARGE line prices every call at 0.00: said once.
  bool saidNoUnitCharge = false;
};

// The one way to make a context: the parts a run lends it, by name.
CostContext MakeCostContext(const TariffSettings& tariff, std::uint8_t ownZone,
                            Nodelist& nodelist, Console& console);

// Cost in hundredths, low 16 bits, of a finished call. A node the tariff
// cannot place is charged one unit, with a warning on the console. A binkd
// system's sessions go over the Internet, whatever number the nodelist
// gives: they are priced in the tariff's IPZONE, or cost nothing without
// one.
std::uint16_t CallCost(CostContext& context, const CallEnd& call);

// After the scan: how often the phone table warning applied, as one line
// ("... 886 calls of 97 systems ..."); nullopt when it never did.
std::optional<std::string> UnplacedCallsLine(const CostContext& context);

// CallCost for the status log scan; the context must outlive the scan.
PriceCall PriceBy(CostContext& context);

// A call to address is under way and will be priced when it ends: what its
// price needs is fetched into the cache meanwhile. Changes nothing.
inline void ExpectCall(const CostContext& context, const NodeAddress& address) {
  context.memo.Prefetch(address);
}

}  // namespace vamo
