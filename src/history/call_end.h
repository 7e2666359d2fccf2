#pragma once
// A finished call as its price sees it, and the pricing the scan is given.

#include <cstdint>
#include <functional>

#include "frame/node_address.h"

namespace vamo {

// A finished call as its price sees it: the tariff depends on the date and
// hour at which the call ended.
struct CallEnd {
  std::uint16_t seconds = 0;
  NodeAddress address;
  int day = 1;
  int month = 1;
  int year = 1980;  // full year
  int hour = 0;

  friend bool operator==(const CallEnd&, const CallEnd&) = default;
};

// Telephone cost of a call in hundredths.
using PriceCall = std::function<std::uint16_t(const CallEnd& call)>;

}  // namespace vamo
