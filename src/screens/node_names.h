#pragma once
// The names of the calls' remote nodes from the nodelist, looked up once per
// address while the viewer runs; for a node the nodelist does not list, what
// the remote system said of itself in its sessions (REMOTES.VAM), if it did.

#include <map>
#include <string>

#include "frame/tariff_settings.h"
#include "history/call_record.h"
#include "history/remote_systems.h"
#include "nodelist/nodelist.h"

namespace vamo {

struct NodeNames {
  std::string system;
  std::string sysop;
  std::string location;
};

class NodeNameCache {
 public:
  NodeNameCache(Nodelist& nodelist, const TariffSettings& tariff,
                 const RemoteSystems* remotes = nullptr)
      : nodelist_(nodelist), tariff_(tariff), remotes_(remotes) {}

  // Empty names where neither the nodelist nor the remote's own words have
  // the node, or the nodelist's index cannot be read (the node window says
  // so when opened).
  const NodeNames& Of(const CallRecord& record);
  // After a corrected address, which may name another system.
  void clear() { names_.clear(); }

 private:
  Nodelist& nodelist_;
  const TariffSettings& tariff_;
  const RemoteSystems* remotes_;
  std::map<std::string, NodeNames> names_;
};

}  // namespace vamo
