#pragma once
// FidoNet addresses and their text forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vamo {

struct NodeAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;

  friend bool operator==(const NodeAddress&, const NodeAddress&) = default;
};

// "zone:net/node.point"; missing parts and texts that are no number give 0.
NodeAddress ParseAddress(std::string_view text);

// A whole address typed by a user: zone:net/node or zone:net/node.point,
// blanks around it allowed, nothing else.
struct TypedAddress {
  std::optional<NodeAddress> address;  // set when the text is a valid address
  bool tooBig = false;                 // an address, but a number is above 65535
};
TypedAddress ParseTypedAddress(std::string_view text);
// zone ":" net "/" node "." point, the point always written.
std::string AddressText(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                        std::uint16_t point);
// AddressText left-aligned in 15 characters.
std::string FormatAddress(std::uint16_t zone, std::uint16_t net,
                          std::uint16_t node, std::uint16_t point);

}  // namespace vamo
