/*
 * Fills and enlarges the table; Remember grows it before it probes, so that a free slot is there
 * to end the search.
 */
#include "history/node_memo.h"

#include <bit>

namespace vamo {
namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

void NodeMemo::Remember(const NodeAddress& address, RememberedNode node) {
  if (count_ >= kMaxRemembered) return;
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::uint64_t key = KeyOf(address);
  Slot& slot = slots_[SlotOf(key)];
  if (!slot.used) ++count_;
  slot = {key, node.offset, node.tariffZone, true};
}

void NodeMemo::Grow() {
  std::vector<Slot> old(slots_.empty() ? kFirstSlots : slots_.size() * 2);
  old.swap(slots_);
  // Set before the slots move, as SlotOf uses it: 1024 slots give 64 - 10 = 54.
  shift_ = 64 - std::countr_zero(slots_.size());
  for (const Slot& slot : old)
    if (slot.used) slots_[SlotOf(slot.key)] = slot;
}

}  // namespace vamo
