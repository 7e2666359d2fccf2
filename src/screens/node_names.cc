#include "screens/node_names.h"

#include "history/call_cost.h"
#include "nodelist/name_case.h"
#include "screens/call_list.h"

namespace vamo {

const NodeNames& NodeNameCache::Of(const CallRecord& record) {
  const std::string address = AddressOf(record);
  const auto known = names_.find(address);
  if (known != names_.end()) return known->second;
  NodeSummary node;
  const NodeLookup lookup = LookUpNode(
      nodelist_, tariff_,
      {static_cast<std::uint16_t>(record.zone), static_cast<std::uint16_t>(record.net),
       static_cast<std::uint16_t>(record.node), static_cast<std::uint16_t>(record.point)},
      node);
  if (!lookup.found || lookup.end) return names_[address];
  return names_[address] = {ProperCase(node.systemName), ProperCase(node.sysopName),
                           ProperCase(node.location)};
}

}  // namespace vamo
