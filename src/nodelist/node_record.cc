#include "nodelist/node_record.h"

#include <algorithm>

#include "nodelist/v7_format.h"

namespace vamo {
namespace {

using namespace v7;

char PackedCharacter(unsigned digit) {
  return digit < kPackedCharacters.size() ? kPackedCharacters[digit] : '?';
}

// Characters [first, first + length) of text, as far as they exist, cut to
// the length of a node text.
std::string Slice(const std::string& text, std::size_t first,
                  std::size_t length) {
  if (first >= text.size()) return {};
  return text.substr(first, std::min({length, text.size() - first, kMaxNodeText}));
}

}  // namespace

std::string UnpackBase40(std::span<const std::uint8_t> packed) {
  std::string text;
  text.reserve(packed.size() / 2 * 3);
  for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
    const unsigned value = GetU16(packed.data() + i);
    text += PackedCharacter(value / 1600 % 40);
    text += PackedCharacter(value / 40 % 40);
    text += PackedCharacter(value % 40);
  }
  return text;
}

std::optional<NodeInfo> DecodeNodeRecord(std::span<const std::uint8_t> record) {
  if (record.size() > kRecordReadBytes) record = record.first(kRecordReadBytes);
  if (record.size() < kRecordFixedBytes) return std::nullopt;
  const std::uint8_t* r = record.data();

  NodeInfo info;
  info.zone = GetI16(r + kRecordZone);
  info.net = GetI16(r + kRecordNet);
  info.node = GetI16(r + kRecordNode);
  info.baudByte = r[kRecordBaud];

  // Whatever a length claims beyond the bytes read is simply not there.
  const auto part = [&](std::size_t start, std::size_t length) {
    if (start >= record.size()) return record.subspan(record.size());
    return record.subspan(start, std::min(length, record.size() - start));
  };
  const std::size_t phoneLength = r[kRecordPhoneLength];
  const auto phone = part(kRecordFixedBytes, std::min(phoneLength, kMaxNodeText));
  info.phoneNumber.assign(phone.begin(), phone.end());

  const std::size_t packedStart =
      kRecordFixedBytes + phoneLength + r[kRecordPasswordLength];
  const std::string text = UnpackBase40(part(packedStart, r[kRecordPackedLength]));
  const std::size_t systemLength = r[kRecordSystemLength];
  const std::size_t sysopLength = r[kRecordSysopLength];
  info.systemName = Slice(text, 0, systemLength);
  info.sysopName = Slice(text, systemLength, sysopLength);
  info.location =
      Slice(text, systemLength + sysopLength, r[kRecordLocationLength]);
  return info;
}

}  // namespace vamo
