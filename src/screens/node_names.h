#pragma once
// The names of the calls' remote nodes from the nodelist, looked up once per
// address while the viewer runs.

#include <map>
#include <string>

#include "frame/tariff_settings.h"
#include "history/call_record.h"
#include "nodelist/nodelist.h"

namespace vamo {

struct NodeNames {
  std::string system;
  std::string sysop;
  std::string location;
};

class NodeNameCache {
 public:
  NodeNameCache(Nodelist& nodelist, const TariffSettings& tariff)
      : nodelist_(nodelist), tariff_(tariff) {}

  // Empty names where the nodelist has no entry or its index cannot be read
  // (the node window says so when opened).
  const NodeNames& Of(const CallRecord& record);
  // After a corrected address, which may name another system.
  void clear() { names_.clear(); }

 private:
  Nodelist& nodelist_;
  const TariffSettings& tariff_;
  std::map<std::string, NodeNames> names_;
};

}  // namespace vamo
