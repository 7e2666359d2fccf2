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

TypedAddress ParseTypedAddress(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  text = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
  // The separators in their order; the point part may be left out.
  constexpr char kSeparators[] = {':', '/', '.'};
  std::uint32_t numbers[4] = {0, 0, 0, 0};
  int part = 0;
  bool digits = false;
  bool tooBig = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      numbers[part] = numbers[part] * 10 + static_cast<std::uint32_t>(c - '0');
      if (numbers[part] > 0xFFFF) {
        tooBig = true;
        numbers[part] = 0x10000;  // stays above the limit without overflowing
      }
      digits = true;
    } else if (part < 3 && c == kSeparators[part] && digits) {
      ++part;
      digits = false;
    } else {
      return {};
    }
  }
  if (!digits || part < 2) return {};
  if (tooBig) return {std::nullopt, true};
  return {NodeAddress{static_cast<std::uint16_t>(numbers[0]), static_cast<std::uint16_t>(numbers[1]),
                      static_cast<std::uint16_t>(numbers[2]), static_cast<std::uint16_t>(numbers[3])},
          false};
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
