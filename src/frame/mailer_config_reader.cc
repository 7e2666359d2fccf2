#include "frame/mailer_config_reader.h"

#include "frame/line_rules.h"
#include "frame/node_address.h"

namespace vamo {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string MailerConfigName(const std::vector<std::string>& arguments) {
  std::string name = "BINKLEY.CFG";
  for (const std::string& argument : arguments)
    if (UpperText(std::string_view(argument).substr(0, 2)) == "/C")
      name = UpperText(std::string_view(argument).substr(2));
  return name;
}

std::optional<std::int32_t> ParseTaskNumber(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t magnitude = 0;
  if (text[0] == '$') {
    // Up to 8 hexadecimal digits: the full 32 bits, $FFFFFFFF being -1.
    text.remove_prefix(1);
    if (text.empty() || text.size() > 8) return std::nullopt;
    for (char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      magnitude = magnitude * 16 + static_cast<std::uint32_t>(digit);
    }
  } else {
    std::uint64_t value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > 2147483648ULL) return std::nullopt;
    }
    if (!negative && value > 2147483647ULL) return std::nullopt;
    magnitude = static_cast<std::uint32_t>(value);
  }
  // Two's complement in unsigned arithmetic, then the signed view.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<std::int32_t>(bits);
}

void ParseMailerConfig(LineReader& reader, MailerConfig& out) {
  out = MailerConfig{};
  std::optional<std::string> ownAddress;
  std::string raw;
  while (reader.ReadLine(raw, kMaxText) != LineStatus::kEnd) {
    if (!raw.empty() && raw[0] == ';') continue;
    const std::string line = NormalizeLine(raw);
    const std::string value = LineWord(line, 2);
    // Paths keep the full text length: a Linux path beyond the 40
    // characters of a DOS path is ordinary and must not be cut short.
    if (HasKeyword(line, "NODELIST")) {
      out.nodelistDirectory = CutText(value, kMaxText);
    } else if (HasKeyword(line, "STATUSLOG")) {
      out.statusLogPath = CutText(value, kMaxText);
    } else if (HasKeyword(line, "TASKNUMBER")) {
      out.taskText = value;
    } else if (HasKeyword(line, "ADDRESS")) {
      // The first address is the main one; later ones are AKAs.
      if (!ownAddress) ownAddress = value;
    }
  }
  out.taskNumber = ParseTaskNumber(out.taskText).value_or(0);
  if (ownAddress)
    out.ownZone = static_cast<std::uint8_t>(ParseAddress(*ownAddress).zone);
}

namespace {

bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

}  // namespace

void PlaceInMailerDirectory(const std::string& mailerDirectory, MailerConfig& config) {
  if (!IsAbsolute(config.nodelistDirectory))
    config.nodelistDirectory = JoinPath(mailerDirectory, config.nodelistDirectory);
  if (!config.statusLogPath.empty() && !IsAbsolute(config.statusLogPath))
    config.statusLogPath = JoinPath(mailerDirectory, config.statusLogPath);
}

MaybeRunEnd ReadMailerConfig(Os& os, const std::string& mailerDirectory,
                             const std::vector<std::string>& arguments,
                             MailerConfig& out) {
  const std::string name = MailerConfigName(arguments);
  const auto reader =
      name.empty() ? nullptr : os.files.OpenText(JoinPath(mailerDirectory, name));
  if (!reader) {
    WriteErrorLine(os.console, "Can't find " + name + " in " + mailerDirectory);
    return RunEnd{1};
  }
  ParseMailerConfig(*reader, out);
  return std::nullopt;
}

std::string FindMailerDirectory(Environment& environment) {
  const std::optional<std::string> variable = environment.Variable("BINKLEY");
  if (!variable || variable->empty()) return environment.CurrentDirectory();
  std::string directory = *variable;
  // One trailing separator goes; "/" alone is the root directory, "".
  if (directory.back() == '\\' || directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace vamo
