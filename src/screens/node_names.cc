/*
 * Looks up a call's node address once, in the nodelist first and then in what the remotes said of
 * themselves, and hands out the stored names.
 */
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
  const NodeAddress nodeAddress{
      static_cast<std::uint16_t>(record.zone), static_cast<std::uint16_t>(record.net),
      static_cast<std::uint16_t>(record.node), static_cast<std::uint16_t>(record.point)};
  const NodeLookup lookup = LookUpNode(nodelist_, tariff_, nodeAddress, node);
  // Indexing the map inserts an empty entry, so a failed lookup is remembered too and not tried
  // again until clear().
  if (lookup.end) return names_[address];
  if (!lookup.found) {
    const RemoteSystem* own = remotes_ ? remotes_->Find(nodeAddress) : nullptr;
    if (own == nullptr) return names_[address];
    return names_[address] = {own->system, own->sysop, own->location};
  }
  return names_[address] = {ProperCase(node.systemName), ProperCase(node.sysopName),
                           ProperCase(node.location)};
}

}  // namespace vamo
