#pragma once
// Plausible figures for generated files from a fixed linear congruential
// sequence: the same seed gives the same figures on every run and machine.

#include <cstdint>

namespace vamo {

class Figures {
 public:
  explicit Figures(std::uint32_t seed) : state_(seed) {}

  // A figure from low to high, both included.
  int Between(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::uint32_t state_;
};

}  // namespace vamo
