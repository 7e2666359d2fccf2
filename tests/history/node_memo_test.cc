/*
 * Checks the memo that maps node addresses to what was looked up for them: a nodelist offset and a
 * tariff zone. One test fills it far enough that it has to grow and reads everything back; the
 * other goes past its limit and sees that early entries stay while late ones are not taken.
 */
#include "history/node_memo.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

// No two n below 20000 give the same address: n / 7 picks a run of seven numbers and n % 700 tells
// those seven apart. For example 0 and 700 share node 0 but have nets 0 and 100.
NodeAddress Nth(std::uint32_t n) {
  return {static_cast<std::uint16_t>(1 + n % 6), static_cast<std::uint16_t>(n / 7),
          static_cast<std::uint16_t>(n % 700), static_cast<std::uint16_t>(n % 3)};
}

TEST(NodeMemo, RemembersEveryAddressApartAsItGrows) {
  NodeMemo memo;
  EXPECT_FALSE(memo.Find({2, 240, 5, 0}));
  constexpr std::uint32_t kCount = 20000;
  // The offsets start at -1, so a negative value has to come back as it was stored. The tariff
  // zone is cut to a byte: n = 256 stores 0.
  for (std::uint32_t n = 0; n < kCount; ++n)
    memo.Remember(Nth(n), {static_cast<std::int32_t>(n) - 1, static_cast<std::uint8_t>(n)});
  for (std::uint32_t n = 0; n < kCount; ++n) {
    const std::optional<RememberedNode> node = memo.Find(Nth(n));
    ASSERT_TRUE(node) << n;
    EXPECT_EQ(node->offset, static_cast<std::int32_t>(n) - 1) << n;
    EXPECT_EQ(node->tariffZone, static_cast<std::uint8_t>(n)) << n;
  }
  // Nth gives zones 1 to 6 and points 0 to 2, so neither this address nor the next was ever
  // remembered.
  EXPECT_FALSE(memo.Find({9, 0, 0, 0}));
  EXPECT_FALSE(memo.Find({2, 240, 5, 7})) << "the point tells addresses apart";
}

// A log naming ever new addresses must not make the run grow without end:
// beyond its limit the memo keeps what it has and takes nothing more.
TEST(NodeMemo, StopsTakingAddressesAtItsLimit) {
  NodeMemo memo;
  // One hundred addresses more than the memo takes. Each n is split into its high and low 16 bits
  // for zone and net, so none repeats.
  const std::uint32_t total = static_cast<std::uint32_t>(NodeMemo::kMaxRemembered) + 100;
  for (std::uint32_t n = 0; n < total; ++n)
    memo.Remember({static_cast<std::uint16_t>(n >> 16), static_cast<std::uint16_t>(n), 1, 0},
                  {static_cast<std::int32_t>(n), 1});
  // The first address is still there and the last is missing, so a full memo does not drop old
  // entries to make room for new ones.
  EXPECT_TRUE(memo.Find({0, 0, 1, 0}));
  const std::uint32_t last = total - 1;
  EXPECT_FALSE(memo.Find(
      {static_cast<std::uint16_t>(last >> 16), static_cast<std::uint16_t>(last), 1, 0}));
}

}  // namespace
}  // namespace vamo
