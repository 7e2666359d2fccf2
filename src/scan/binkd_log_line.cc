#include "scan/binkd_log_line.h"

#include <string.h>  // memrchr

#include <algorithm>
#include <cmath>
#include <limits>

namespace vamo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of text, its digits taken off text;
// nullopt without a digit. Kept to 32 bits by saturation: the log's
// numbers are sizes and counts, never near it.
[[gnu::always_inline]] inline std::optional<std::uint64_t> TakeNumber(std::string_view& text) {
  std::size_t at = 0;
  std::uint64_t value = 0;
  while (at < text.size() && IsDigit(text[at])) {
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[at] - '0'),
                                    std::numeric_limits<std::uint32_t>::max());
    ++at;
  }
  if (at == 0) return std::nullopt;
  text.remove_prefix(at);
  return value;
}

[[gnu::always_inline]] inline bool TakeText(std::string_view& text, std::string_view expected) {
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(expected.size());
  return true;
}

std::int32_t AsInt32(std::uint64_t value) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::uint8_t AsCount(std::uint64_t value) {
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(value, 255));
}

}  // namespace

std::uint16_t FileRateOf(std::string_view text) {
  // The file's name may hold anything; its figures are in the last "(".
  // memrchr, not rfind, which steps back one character at a time over the
  // address behind it, on every file of every session.
  const auto* open = text.empty() ? nullptr
                                  : static_cast<const char*>(memrchr(text.data(), '(', text.size()));
  if (open == nullptr) return 0;
  std::string_view rest = text.substr(static_cast<std::size_t>(open - text.data()) + 1);
  if (!TakeNumber(rest) || !TakeText(rest, ", ")) return 0;
  const std::size_t end = rest.find(" CPS");
  if (end == std::string_view::npos) return 0;
  const std::string_view rate = rest.substr(0, end);
  // "307200.00": the whole part is what counts.
  std::string_view whole = rate.substr(0, rate.find('.'));
  const auto value = TakeNumber(whole);
  if (!value || !whole.empty()) return 0;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(*value, 65535));
}

std::optional<BinkdSessionEnd> SessionEndOf(std::string_view text) {
  std::string_view rest = text;
  if (!TakeText(rest, "done (")) return std::nullopt;
  BinkdSessionEnd end;
  if (TakeText(rest, "to ")) {
    end.weCalled = true;
  } else if (TakeText(rest, "from ")) {
    end.theyCalled = true;
  }
  const std::size_t comma = rest.find(", ");
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view address = rest.substr(0, comma);
  address = address.substr(0, address.find('@'));
  if (address != "?") end.address = ParseAddress(address);
  rest.remove_prefix(comma + 2);
  const std::size_t figures = rest.find("S/R: ");
  if (figures == std::string_view::npos) return std::nullopt;
  rest.remove_prefix(figures + 5);
  const auto filesSent = TakeNumber(rest);
  if (!filesSent || !TakeText(rest, "/")) return std::nullopt;
  const auto filesReceived = TakeNumber(rest);
  if (!filesReceived || !TakeText(rest, " (")) return std::nullopt;
  const auto bytesSent = TakeNumber(rest);
  if (!bytesSent || !TakeText(rest, "/")) return std::nullopt;
  const auto bytesReceived = TakeNumber(rest);
  if (!bytesReceived || !TakeText(rest, " bytes)")) return std::nullopt;
  end.filesSent = AsCount(*filesSent);
  end.filesReceived = AsCount(*filesReceived);
  end.bytesSent = AsInt32(*bytesSent);
  end.bytesReceived = AsInt32(*bytesReceived);
  return end;
}

std::optional<std::uint32_t> ExitedProcessOf(std::string_view text) {
  std::string_view rest = text;
  if (!TakeText(rest, "process ")) return std::nullopt;
  const auto id = TakeNumber(rest);
  if (!id || !TakeText(rest, " exited")) return std::nullopt;
  return static_cast<std::uint32_t>(*id);
}

}  // namespace vamo
