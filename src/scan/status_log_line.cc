#include "scan/status_log_line.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "base/packed_date_time.h"
#include "frame/line_rules.h"

namespace vamo {
namespace {

// Columns first..last (1-based, inclusive) of line, as far as it reaches.
inline std::string_view Columns(std::string_view line, std::size_t first,
                                std::size_t last) {
  if (first > line.size() || last < first) return {};
  return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

// Position of the first " (" in text; npos when there is none. "(" is rare
// in a log line, so it is looked for first.
std::size_t FindOpening(std::string_view text) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = text.find('(', from);
    if (open == std::string_view::npos) return open;
    if (open > 0 && text[open - 1] == ' ') return open - 1;
    from = open + 1;
  }
}

// Position of the first " bytes)"; npos when there is none. Every line is
// tested, and ")" is rare, so it is looked for first.
std::size_t FindBytesMarker(std::string_view line) {
  constexpr std::string_view kMarker = " bytes)";
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* at = begin;;) {
    const auto* close =
        static_cast<const char*>(std::memchr(at, ')', static_cast<std::size_t>(end - at)));
    if (close == nullptr) return std::string_view::npos;
    const auto length = static_cast<std::size_t>(close - begin) + 1;
    if (length >= kMarker.size() &&
        line.substr(length - kMarker.size(), kMarker.size()) == kMarker)
      return length - kMarker.size();
    at = close + 1;
  }
}

}  // namespace

namespace log_line_detail {

void ReadUnusualStampFields(std::string_view line, LogStamp& stamp) {
  stamp.day = TextToInt(Columns(line, 3, 4));
  stamp.hour = TextToInt(Columns(line, 10, 11));
  stamp.minute = TextToInt(Columns(line, 13, 14));
  stamp.second = TextToInt(Columns(line, 16, 17));
}

}  // namespace log_line_detail

std::string_view WithoutHundredths(std::string_view line, std::size_t maxLength,
                                   std::string& buffer) {
  buffer.assign(line.substr(0, 17));
  buffer.append(line.substr(20));
  if (buffer.size() > maxLength) buffer.resize(maxLength);
  return buffer;
}

bool IsRemoteSystemLine(std::string_view line) {
  using log_line_detail::IsDigit;
  std::string_view message = LogMessage(line);
  while (message.ends_with(' ')) message.remove_suffix(1);
  if (!message.ends_with(')')) return false;
  const std::size_t open = message.rfind('(');
  // A name before " (".
  if (open == std::string_view::npos || open < 2 || message[open - 1] != ' ') return false;
  const char* p = message.data() + open + 1;
  const char* const end = message.data() + message.size() - 1;
  const auto number = [&p, end] {
    const char* const first = p;
    while (p < end && IsDigit(*p)) ++p;
    return p != first;
  };
  const auto take = [&p, end](char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
  };
  if (!number() || !take(':') || !number() || !take('/') || !number()) return false;
  if (take('.') && !number()) return false;
  if (take('@')) {
    if (p == end) return false;
    for (; p < end; ++p)
      if (*p == ' ' || *p == '(') return false;
  }
  return p == end;
}

std::string_view DialedAddressText(std::string_view line) {
  std::string_view rest = LogMessage(line);
  rest.remove_prefix(std::min(rest.size(), std::string_view("Dialing").size()));
  const std::size_t begin = rest.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  rest.remove_prefix(begin);
#ifdef __SSE2__
  // The usual address stands at the end of the line, within its last 16
  // bytes: these are searched for the three ends at once.
  const char* const restEnd = rest.data() + rest.size();
  if (rest.size() <= 16 && restEnd - line.data() >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(restEnd - 16));
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))),
        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')));
    // Bit i: byte i of the rest ends the address.
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(stops)) >> (16 - rest.size());
    return rest.substr(0, ends != 0 ? static_cast<std::size_t>(std::countr_zero(ends))
                                    : rest.size());
  }
#endif
  // A loop rather than find_first_of, which calls memchr once per character:
  // every outbound call has this line.
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != ',' && rest[end] != '(') ++end;
  return rest.substr(0, end);
}

namespace {

// The usual remote-system line, "Name (address)" or "Name (address@domain)":
// its first "(" stands behind a blank, and in the 32 bytes or fewer behind
// it no other "(" follows. The address is what stands behind it up to the
// first "@", or up to the last character, as the rules take it; the bytes
// behind the "(" are searched for both at once. nullopt for any other line,
// which the rules read step by step.
std::optional<std::string_view> UsualRemoteAddress(std::string_view line) {
#ifdef __SSE2__
  const std::size_t open = line.find('(');
  if (open == std::string_view::npos || open == 0 || line[open - 1] != ' ') return std::nullopt;
  const std::size_t size = line.size();
  const std::size_t behind = size - (open + 1);  // bytes behind the "("
  if (size < 32 || behind > 32) return std::nullopt;
  const __m128i paren = _mm_set1_epi8('(');
  const __m128i at = _mm_set1_epi8('@');
  // Bit i of each: byte i of the 16 read there is "(", or "@".
  const auto hits = [line, paren, at](std::size_t from, std::uint64_t& parens,
                                      std::uint64_t& ats) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + from));
    parens = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, paren)));
    ats = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, at)));
  };
  // The last 32 bytes of the line, first byte lowest; then only those
  // behind the "(".
  std::uint64_t parensLow = 0, atsLow = 0, parensHigh = 0, atsHigh = 0;
  hits(size - 32, parensLow, atsLow);
  hits(size - 16, parensHigh, atsHigh);
  const unsigned before = static_cast<unsigned>(32 - behind);
  const std::uint64_t parens = (parensLow | parensHigh << 16) >> before;
  const std::uint64_t ats = (atsLow | atsHigh << 16) >> before;
  if (parens != 0) return std::nullopt;
  std::string_view rest = line.substr(open + 1);
  if (ats != 0) {
    rest = rest.substr(0, static_cast<std::size_t>(std::countr_zero(ats)));
  } else if (!rest.empty()) {
    rest.remove_suffix(1);
  }
  return rest;
#else
  (void)line;
  return std::nullopt;
#endif
}

}  // namespace

std::string_view RemoteAddressText(std::string_view line) {
  if (const auto usual = UsualRemoteAddress(line))
    return Columns(*usual, 18, 21) == "BINK" ? "unknown" : *usual;
  // Positions below are 1-based, 0 meaning "not found", as the rules count.
  const auto position = [](std::string_view text) -> std::size_t {
    const std::size_t found = FindOpening(text);
    return found == std::string_view::npos ? 0 : found + 1;
  };
  std::string_view rest = line;
  rest.remove_prefix(position(rest));
  rest.remove_prefix(std::min(rest.size(), position(rest) + 1));
  const std::size_t at = rest.find('@');
  if (at != std::string_view::npos) {
    rest = rest.substr(0, at);
  } else if (!rest.empty()) {
    rest.remove_suffix(1);
  }
  if (Columns(rest, 18, 21) == "BINK") return "unknown";
  return rest;
}

namespace {

// The figures of a line whose first " bytes)" stands at close.
TransferFigures FiguresBefore(std::string_view line, std::size_t close) {
  TransferFigures figures;
  const std::size_t open = FindOpening(line);
  if (open == std::string_view::npos) return figures;
  // The rate stands from column 29 up to the column before " (".
  figures.cps = TextToInt(Columns(line, 29, open));
  const std::size_t first = open + 2;
  if (close == std::string_view::npos || close < first) return figures;
  const std::string_view size = line.substr(first, std::min<std::size_t>(close - first, 10));
  figures.bytes = ParseInt32(size).value_or(0);
  return figures;
}

}  // namespace

std::optional<TransferFigures> RuledTransferFigures(std::string_view line) {
  const std::size_t close = FindBytesMarker(line);
  if (close == std::string_view::npos) return std::nullopt;
  return FiguresBefore(line, close);
}

}  // namespace vamo
