#pragma once
// Decoding one NODEX.DAT record into the values the program shows and
// prices by.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vamo {

inline constexpr std::size_t kMaxNodeText = 39;

struct NodeInfo {
  std::int16_t zone = 0;
  std::int16_t net = 0;
  std::int16_t node = 0;
  std::string phoneNumber;  // each text at most kMaxNodeText characters
  std::string systemName;
  std::string sysopName;
  std::string location;
  std::uint8_t baudByte = 0;  // baud rate / 300

  friend bool operator==(const NodeInfo&, const NodeInfo&) = default;
};

// Unpacks whole pairs of bytes, three characters each; a trailing odd byte
// is ignored and the unused base-40 digit 39 shows as "?".
std::string UnpackBase40(std::span<const std::uint8_t> packed);

// record: the bytes from the record's start, as many as could be read but at
// most 182. Nullopt when even the fixed part is missing. Lengths that reach
// past the bytes given keep what lies within them.
[[nodiscard]] std::optional<NodeInfo> DecodeNodeRecord(std::span<const std::uint8_t> record);

// The phone number of DecodeNodeRecord, cut to maxLength characters, without
// decoding the rest; nullopt exactly when DecodeNodeRecord gives nullopt.
[[nodiscard]] std::optional<std::string> DecodeNodePhone(std::span<const std::uint8_t> record,
                                                         std::size_t maxLength);

}  // namespace vamo
