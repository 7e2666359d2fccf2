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

  // Nullopt when the address has not been remembered. Inline: every call
  // of a scan is priced by it.
  [[nodiscard]] std::optional<RememberedNode> Find(const NodeAddress& address) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[SlotOf(KeyOf(address))];
    if (!slot.used) return std::nullopt;
    return RememberedNode{slot.offset, slot.tariffZone};
  }
  // Asks for the memory where the address is looked for: a log of calls to
  // thousands of systems keeps a table too big for the cache, and a call
  // told ahead of its pricing finds its slot there by then.
  void Prefetch(const NodeAddress& address) const {
    if (slots_.empty()) return;
    const Slot* const slot = &slots_[FirstSlotOf(KeyOf(address))];
#if defined(__x86_64__) || defined(__i386__)
    // GCC 12 drops __builtin_prefetch of this address (it does keep it for
    // simpler ones): the instruction is given directly.
    asm volatile("prefetcht0 %0" : : "m"(*slot));
#else
    __builtin_prefetch(slot);
#endif
  }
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
  static std::uint64_t KeyOf(const NodeAddress& a) {
    return std::uint64_t{a.zone} << 48 | std::uint64_t{a.net} << 32 |
           std::uint64_t{a.node} << 16 | a.point;
  }
  // Open addressing over a power of two of slots, kept at most three
  // quarters full.
  // The top bits of the key's product with the golden ratio, as many as
  // the slots take (the shift is kept: computed from the number of slots
  // at each lookup, it would also keep the compiler from prefetching).
  std::size_t FirstSlotOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> shift_);
  }
  std::size_t SlotOf(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = FirstSlotOf(key);
    while (slots_[at].used && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }
  void Grow();

  std::vector<Slot> slots_;
  int shift_ = 64;  // 64 less the bits of the number of slots
  std::size_t count_ = 0;
};

}  // namespace vamo
