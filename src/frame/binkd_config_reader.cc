/*
 * Splits each line into words and acts on three keywords, going down into an include at the point
 * where it stands. All files fill the same result, so addresses gather in reading order and a
 * later log line replaces an earlier one. The first failure passes up through every level and ends
 * the reading.
 */
#include "frame/binkd_config_reader.h"

#include "base/ascii_case.h"
#include "platform/unreadable_file.h"

namespace vamo {
namespace {

constexpr std::size_t kMaxLineLength = 4096;
// binkd itself follows includes only so deep; a file that includes itself
// ends here.
constexpr int kMaxIncludeDepth = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Beside(const std::string& file, const std::string& path) {
  // An empty path stays empty, so a log line with "" still counts as no log.
  if (path.empty() || path.front() == '/' || path.front() == '\\') return path;
  return JoinPath(DirectoryOf(file), path);
}

// Reads one file; false when the run is to end (said already).
bool ReadFile(FileSystem& files, Console& console, const std::string& path, int depth,
              BinkdConfig& out) {
  const auto reader = files.OpenText(path);
  if (!reader) {
    SayUnreadable(files, console, path, "Can't find/open " + files.FoundPath(path));
    return false;
  }
  std::string_view line;
  int number = 0;
  while (reader->ReadLineView(line, kMaxLineLength) != LineStatus::kEnd) {
    ++number;
    const std::vector<std::string> words = BinkdConfigWords(line);
    // A keyword without a value is skipped, so words[1] exists below.
    if (words.size() < 2) continue;
    const std::string keyword = AsciiLowerText(words[0]);
    if (keyword == "log") {
      out.logPath = Beside(path, words[1]);
    } else if (keyword == "address") {
      for (std::size_t i = 1; i < words.size(); ++i) {
        // Drops the domain: 2:240/1@fidonet gives 2:240/1; without an @ the whole word is kept.
        const std::string_view text = std::string_view(words[i]).substr(0, words[i].find('@'));
        out.addresses.push_back(ParseAddress(text));
      }
    } else if (keyword == "include") {
      // The top file has depth 0, so files down to depth 8 are read, and an include in one of
      // those ends the run.
      if (depth >= kMaxIncludeDepth) {
        WriteErrorLine(console, path + ":" + std::to_string(number) +
                                       ": includes nested too deep - is there a loop?");
        return false;
      }
      if (!ReadFile(files, console, Beside(path, words[1]), depth + 1, out)) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> BinkdConfigWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    // Only a # at the start of a word is seen here; log#1 stays one word.
    if (at >= line.size() || line[at] == '#') return words;
    std::string word;
    if (line[at] == '"') {
      // Without a closing quote the word runs to the end of the line.
      const std::size_t end = line.find('"', at + 1);
      word = line.substr(at + 1, end == std::string_view::npos ? end : end - at - 1);
      at = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      while (at < line.size() && !IsBlank(line[at])) word += line[at++];
    }
    words.push_back(std::move(word));
  }
}

MaybeRunEnd ReadBinkdConfig(FileSystem& files, Console& console, const std::string& path,
                            BinkdConfig& out) {
  out = BinkdConfig{};
  if (!ReadFile(files, console, path, 0, out)) return RunEnd{1};
  // Checked after the includes, since one of them may hold the log line.
  if (out.logPath.empty()) {
    WriteErrorLine(console, path + " has no log line: binkd writes no log to scan");
    return RunEnd{1};
  }
  return std::nullopt;
}

MaybeRunEnd ReadBinkdConfig(Os& os, const std::string& path, BinkdConfig& out) {
  return ReadBinkdConfig(os.files, os.console, path, out);
}

}  // namespace vamo
