#include "frame/node_address.h"

#include <algorithm>
#include <optional>

#include "frame/line_rules.h"
#include "frame/text_format.h"

namespace vamo {

namespace {

// The usual "zone:net/node" or "zone:net/node.point" of plain numbers of at
// most nine digits (no overflow), read in one pass; nullopt for any other
// text, which the rules read field by field.
std::optional<NodeAddress> UsualAddress(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // The digits at p and then the separator, or the end of the text when the
  // separator is '\0'.
  const auto take = [&p, end](char separator, std::uint16_t& field) {
    const char* const first = p;
    const char* const limit = end - p > 9 ? p + 9 : end;
    std::uint32_t value = 0;
    while (p < limit && static_cast<unsigned char>(*p - '0') < 10)
      value = value * 10 + static_cast<std::uint32_t>(*p++ - '0');
    if (p == first) return false;
    if (separator == '\0') {
      if (p != end) return false;
    } else {
      if (p == end || *p != separator) return false;
      ++p;
    }
    field = static_cast<std::uint16_t>(value);
    return true;
  };
  NodeAddress address;
  if (!take(':', address.zone) || !take('/', address.net)) return std::nullopt;
  if (std::find(p, end, '.') == end) {
    if (!take('\0', address.node)) return std::nullopt;
  } else if (!take('.', address.node) || !take('\0', address.point)) {
    return std::nullopt;
  }
  return address;
}

}  // namespace

// Every call of a scan has its address read: the text is read where it
// lies, as if ".0" stood behind it when it holds no ".", and no copy of it
// is made.
NodeAddress ParseAddress(std::string_view text) {
  if (const auto usual = UsualAddress(text)) return *usual;
  const bool pointAppended = text.find('.') == std::string_view::npos;
  std::string_view rest = text;
  // The number before the first separator, which is removed with it;
  // without the separator the whole rest is read and kept. A whole rest
  // with ".0" behind it is no number.
  const auto take = [&rest, pointAppended](char separator) -> std::uint16_t {
    const std::size_t at = rest.find(separator);
    if (at == std::string_view::npos) return pointAppended ? 0 : TextToInt(rest);
    const std::uint16_t value = TextToInt(rest.substr(0, at));
    rest.remove_prefix(at + 1);
    return value;
  };
  NodeAddress address;
  address.zone = take(':');
  address.net = take('/');
  if (pointAppended) {
    // The "." is the one behind the text: the rest is the node, "0" the point.
    address.node = TextToInt(rest);
    return address;
  }
  address.node = take('.');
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
