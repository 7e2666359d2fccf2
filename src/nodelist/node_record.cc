#include "nodelist/node_record.h"

#include <algorithm>
#include <string_view>

#include "nodelist/v7_format.h"

namespace vamo {
namespace {

using namespace v7;

char PackedCharacter(unsigned digit) {
  return digit < kPackedCharacters.size() ? kPackedCharacters[digit] : '?';
}

// Characters [first, first + length) of text, as far as they exist, cut to
// the length of a node text.
std::string Slice(std::string_view text, std::size_t first, std::size_t length) {
  if (first >= text.size()) return {};
  return std::string(text.substr(first, std::min(length, kMaxNodeText)));
}

// Unpacks into out, which holds 3 characters for every 2 bytes; returns the
// number of characters.
std::size_t Unpack(std::span<const std::uint8_t> packed, char* out) {
  std::size_t length = 0;
  for (std::size_t i = 0; i + 1 < packed.size(); i += 2) {
    const unsigned value = GetU16(packed.data() + i);
    out[length++] = PackedCharacter(value / 1600 % 40);
    out[length++] = PackedCharacter(value / 40 % 40);
    out[length++] = PackedCharacter(value % 40);
  }
  return length;
}

}  // namespace

std::string UnpackBase40(std::span<const std::uint8_t> packed) {
  std::string text(packed.size() / 2 * 3, ' ');
  Unpack(packed, text.data());
  return text;
}

std::optional<std::string> DecodeNodePhone(std::span<const std::uint8_t> record,
                                           std::size_t maxLength) {
  if (record.size() > kRecordReadBytes) record = record.first(kRecordReadBytes);
  if (record.size() < kRecordFixedBytes) return std::nullopt;
  const std::size_t length =
      std::min({std::size_t{record[kRecordPhoneLength]}, kMaxNodeText, maxLength,
                record.size() - kRecordFixedBytes});
  const auto phone = record.subspan(kRecordFixedBytes, length);
  return std::string(phone.begin(), phone.end());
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
  // At most 182 bytes are read, so the packed text is shorter than 240
  // characters.
  char unpacked[kRecordReadBytes / 2 * 3];
  const std::string_view text(
      unpacked, Unpack(part(packedStart, r[kRecordPackedLength]), unpacked));
  const std::size_t systemLength = r[kRecordSystemLength];
  const std::size_t sysopLength = r[kRecordSysopLength];
  info.systemName = Slice(text, 0, systemLength);
  info.sysopName = Slice(text, systemLength, sysopLength);
  info.location =
      Slice(text, systemLength + sysopLength, r[kRecordLocationLength]);
  return info;
}

}  // namespace vamo
