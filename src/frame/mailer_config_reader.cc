#include "frame/mailer_config_reader.h"

#include "frame/config_line.h"
#include "frame/line_rules.h"
#include "frame/mailer_directory.h"
#include "platform/unreadable_file.h"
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
    // Leading zeros add nothing: $000000000 is 0 like $0.
    text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    while (text.size() > 1 && text[0] == '0') text.remove_prefix(1);
    if (text.size() > 8) return std::nullopt;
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

namespace {

// NODELIST or STATUSLOG: the path as written, since on Linux its letter
// case names another file, and messages show it the way the sysop wrote it.
std::string PathValue(const ConfigLines& lines, const ConfigLine& line,
                      std::string_view keyword) {
  const std::string value = LineWord(line.written, 2);
  if (line.cut)
    lines.Warn(line, std::string(keyword) + " line longer than " + std::to_string(kMaxText) +
                         " characters - value cut to " + value);
  return value;
}

}  // namespace

void ParseMailerConfig(LineReader& reader, const std::string& fileName, Console& console,
                       MailerConfig& out) {
  out = MailerConfig{};
  // Lines of the mailer's own keywords are none of this program's business:
  // only the four read here are looked at.
  ConfigLines lines(reader, fileName, console, false);
  std::optional<ConfigLine> ownAddress;
  while (const auto line = lines.Next()) {
    if (HasKeyword(line->text, "NODELIST")) {
      out.nodelistDirectory = PathValue(lines, *line, "NODELIST");
    } else if (HasKeyword(line->text, "STATUSLOG")) {
      out.statusLogPath = PathValue(lines, *line, "STATUSLOG");
      if (out.statusLogPath.empty()) lines.Warn(*line, "STATUSLOG without a value");
    } else if (HasKeyword(line->text, "TASKNUMBER")) {
      out.taskText = LineWord(line->text, 2);
    } else if (HasKeyword(line->text, "ADDRESS")) {
      // The first address is the main one; later ones are AKAs.
      if (!ownAddress) ownAddress = line;
    }
  }
  out.taskNumber = ParseTaskNumber(out.taskText).value_or(0);
  if (ownAddress) {
    const std::string address = LineWord(ownAddress->text, 2);
    out.ownZone = static_cast<std::uint8_t>(ParseAddress(address).zone);
    // Without its zone every unlisted node is priced as one of another zone.
    if (out.ownZone == 0)
      lines.Warn(*ownAddress, "ADDRESS " + address + " names no zone - own zone 0 taken");
  }
}

namespace {

bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

}  // namespace

void PlaceInMailerDirectory(const std::string& mailerDirectory, MailerConfig& config) {
  if (!IsAbsolute(config.nodelistDirectory))
    config.nodelistDirectory = JoinPath(mailerDirectory, config.nodelistDirectory);
  // The nodelist's file names go directly behind the directory: without
  // its separator "/fido/nodelist" would name "/fido/nodelistNODEX.NDX".
  const char last = config.nodelistDirectory.back();
  if (last != '/' && last != '\\') config.nodelistDirectory += '/';
  if (!config.statusLogPath.empty() && !IsAbsolute(config.statusLogPath))
    config.statusLogPath = JoinPath(mailerDirectory, config.statusLogPath);
}

MaybeRunEnd ReadMailerConfig(Os& os, const std::string& mailerDirectory,
                             const std::vector<std::string>& arguments,
                             MailerConfig& out) {
  const std::string name = MailerConfigName(arguments);
  const std::string path = JoinPath(mailerDirectory, name);
  const auto reader = name.empty() ? nullptr : os.files.OpenText(path);
  const std::string missing = MissingInMailerDirectory(os.files, name, mailerDirectory);
  if (!reader) {
    // A bare "/C" names the directory itself: that is missing, not unreadable.
    if (name.empty())
      WriteErrorLine(os.console, missing);
    else
      SayUnreadable(os.files, os.console, path, missing);
    return RunEnd{1};
  }
  ParseMailerConfig(*reader, name, os.console, out);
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
