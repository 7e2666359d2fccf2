#pragma once
// What the nodelist said about each address priced during a run. A log of a
// year holds hundreds of thousands of calls to a few thousand systems; the
// nodelist does not change during the run, so each address is looked up
// once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "frame/node_address.h"

namespace vamo {

struct RememberedNode {
  std::int32_t offset = -1;     // of the node's record; -1 when not found
  std::uint8_t tariffZone = 0;  // of a node found
};

class NodeMemo {
 public:
  static constexpr std::size_t kMaxRemembered = std::size_t{1} << 17;

  // Nullopt when the address has not been remembered.
  [[nodiscard]] std::optional<RememberedNode> Find(const NodeAddress& address) const;
  // Beyond a fixed number of addresses nothing more is remembered, so a log
  // full of different addresses cannot make the run grow without end.
  void Remember(const NodeAddress& address, RememberedNode node);

 private:
  // 16 bytes: a year's log of calls to tens of thousands of systems keeps
  // a table of a few megabytes, looked up at every call.
  struct Slot {
    std::uint64_t key = 0;
    std::int32_t offset = -1;
    std::uint8_t tariffZone = 0;
    bool used = false;
  };
  std::size_t SlotOf(std::uint64_t key) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace vamo
