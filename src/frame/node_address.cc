#include "frame/node_address.h"

#include "frame/line_rules.h"
#include "frame/text_format.h"

namespace vamo {
namespace {

// Reads the text before the first separator as a number and removes it with
// the separator; without the separator the whole text is read and kept.
std::uint16_t TakeField(std::string& text, char separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string::npos) return TextToInt(text);
  const std::uint16_t value = TextToInt(std::string_view(text).substr(0, at));
  text.erase(0, at + 1);
  return value;
}

}  // namespace

NodeAddress ParseAddress(std::string_view text) {
  std::string rest(text);
  if (rest.find('.') == std::string::npos) rest += ".0";
  NodeAddress address;
  address.zone = TakeField(rest, ':');
  address.net = TakeField(rest, '/');
  address.node = TakeField(rest, '.');
  address.point = TextToInt(rest);
  return address;
}

std::string AddressText(std::uint16_t zone, std::uint16_t net,
                        std::uint16_t node, std::uint16_t point) {
  return std::to_string(zone) + ":" + std::to_string(net) + "/" +
         std::to_string(node) + "." + std::to_string(point);
}

std::string FormatAddress(std::uint16_t zone, std::uint16_t net,
                          std::uint16_t node, std::uint16_t point) {
  return PadRight(AddressText(zone, net, node, point), 15);
}

}  // namespace vamo
