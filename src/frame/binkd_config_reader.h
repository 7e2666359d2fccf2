#pragma once
// binkd's configuration, as far as the scan of its log needs it: the log
// file ("log") and our own addresses ("address"), read from binkd.cfg and
// the files it includes ("include"). Every other keyword is binkd's own and
// is skipped without a word.

#include <string>
#include <string_view>
#include <vector>

#include "frame/node_address.h"
#include "frame/run_end.h"
#include "platform/os.h"

namespace vamo {

struct BinkdConfig {
  std::string logPath;               // empty: binkd writes no log
  std::vector<NodeAddress> addresses;  // in the order of the file
};

// The words of one line of binkd.cfg: blank separated, "..." quoted, and a
// "#" that begins a word begins a comment.
std::vector<std::string> BinkdConfigWords(std::string_view line);

// Reads path and its includes into out. A file that cannot be read, an
// include nested too deep (a loop) or no "log" line is said in one line
// naming the file (and line), and ends the run with code 1. A relative path
// is taken from the directory of the file that names it.
[[nodiscard]] MaybeRunEnd ReadBinkdConfig(Os& os, const std::string& path, BinkdConfig& out);
[[nodiscard]] MaybeRunEnd ReadBinkdConfig(FileSystem& files, Console& console,
                                          const std::string& path, BinkdConfig& out);

}  // namespace vamo
