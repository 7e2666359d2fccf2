/*
 * Keeps a hash table from packed addresses to nodelist answers, where Find probes and Remember
 * fills or overwrites a slot, growing the table first so that a probe meets a free slot and ends.
 */
#include "history/node_memo.h"

#include <bit>

namespace vamo {
namespace {

constexpr std::size_t kFirstSlots = 1024;

std::uint64_t KeyOf(const NodeAddress& a) {
  return std::uint64_t{a.zone} << 48 | std::uint64_t{a.net} << 32 |
         std::uint64_t{a.node} << 16 | a.point;
}

}  // namespace

// Open addressing over a power of two of slots, kept at most three
// quarters full.
std::size_t NodeMemo::SlotOf(std::uint64_t key) const {
  const std::size_t mask = slots_.size() - 1;
  // The top bits of the product choose the start slot: with 1024 slots countr_zero gives 10, so a
  // shift by 54 leaves 0 to 1023.
  std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >>
                                            (64 - std::countr_zero(slots_.size())));
  while (slots_[at].used && slots_[at].key != key) at = (at + 1) & mask;
  return at;
}

std::optional<RememberedNode> NodeMemo::Find(const NodeAddress& address) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[SlotOf(KeyOf(address))];
  if (!slot.used) return std::nullopt;
  return RememberedNode{slot.offset, slot.tariffZone};
}

void NodeMemo::Remember(const NodeAddress& address, RememberedNode node) {
  if (count_ >= kMaxRemembered) return;
  // An empty table also passes, since 4 > 0, and 1024 slots double at a count of 768.
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint64_t key = KeyOf(address);
  Slot& slot = slots_[SlotOf(key)];
  if (!slot.used) ++count_;
  slot = {key, node.offset, node.tariffZone, true};
}

void NodeMemo::Grow() {
  std::vector<Slot> old(slots_.empty() ? kFirstSlots : slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.used) slots_[SlotOf(slot.key)] = slot;
}

}  // namespace vamo
