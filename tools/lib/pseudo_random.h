#pragma once
// A fixed pseudo-random sequence (xorshift) for the makers of test data, so
// that a seed gives one log.

#include <cstdint>
#include <vector>

namespace vamo {

class PseudoRandom {
 public:
  explicit PseudoRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Between(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1));
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  bool ChancePerMille(int perMille) { return Between(1, 1000) <= perMille; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Next() % items.size()];
  }

 private:
  std::uint32_t state_;
};

}  // namespace vamo
