#include "scan/rotated_log.h"

#include <algorithm>

#include "scan/gzip_log.h"

namespace vamo {
namespace {

// logrotate's own limit is far above what a sysop keeps; this only bounds
// the names tried.
constexpr int kMostRotations = 1000;

bool IsFile(FileSystem& files, const std::string& path) {
  const auto facts = files.Examine(path);
  return facts && facts->regular;
}

std::string MegabytesOf(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The whole of a rotated file, uncompressed when it is; null with word set,
// ending in unread (what is lost), when it cannot be had.
std::unique_ptr<RandomAccessFile> WholeOf(std::unique_ptr<RandomAccessFile> file,
                                          const RotatedLog& log, std::uint64_t limit,
                                          const std::string& unread, std::string& word) {
  if (!log.compressed) return file;
  Uncompressed text = UncompressGzip(*file, limit);
  if (text.whole) return FileOfBytes(std::move(text.bytes));
  word = log.path + (text.fault.empty()
                         ? " is over " + MegabytesOf(limit) + " uncompressed"
                         : " could not be uncompressed (" + text.fault + ")") +
         ": " + unread;
  return nullptr;
}

}  // namespace

std::vector<RotatedLog> RotatedLogsOf(FileSystem& files, const std::string& logPath) {
  std::vector<RotatedLog> logs;
  for (int number = 1; number <= kMostRotations; ++number) {
    const std::string plain = logPath + "." + std::to_string(number);
    if (IsFile(files, plain)) {
      logs.push_back({plain, false});
    } else if (IsFile(files, plain + ".gz")) {
      logs.push_back({plain + ".gz", true});
    } else {
      break;
    }
  }
  return logs;
}

RotatedRest FindRotatedRest(FileSystem& files, const std::string& logPath,
                            const LogCheck& check, std::uint64_t maxUncompressed) {
  RotatedRest rest;
  const std::vector<RotatedLog> logs = RotatedLogsOf(files, logPath);
  std::vector<std::unique_ptr<RandomAccessFile>> newer;  // newest first
  std::string unread;  // a compressed file that could not be looked into
  for (const RotatedLog& log : logs) {
    OpenResult opened = files.Open(log.path, OpenMode::kRead);
    if (!opened.file) {
      rest.word = log.path + " could not be opened (" + FileErrorText(opened) +
                  "): if the last scan stopped in it, the lines it did not take are not read";
      return rest;
    }
    std::unique_ptr<RandomAccessFile> file = std::move(opened.file);
    // An empty file fits a point at the start of a log, and says nothing.
    const std::uint64_t least = std::max<std::uint64_t>(check.offset, 1);
    bool fits = false;
    if (!log.compressed) {
      const auto size = file->Size();
      fits = size && *size >= least && CheckLog(*file, check.offset) == check;
    } else {
      Uncompressed start = UncompressGzip(*file, least);
      if (start.bytes.size() == least) {
        const auto text = FileOfBytes(std::move(start.bytes));
        fits = CheckLog(*text, check.offset) == check;
      } else if (!start.fault.empty() && unread.empty()) {
        unread = log.path + " could not be uncompressed (" + start.fault +
                 "): if the last scan stopped in it, the lines it did not take are not read";
      }
    }
    if (!fits) {
      newer.push_back(std::move(file));
      continue;
    }
    // From the file fitting to the newest.
    newer.push_back(std::move(file));
    for (std::size_t i = newer.size(); i-- > 0;) {
      const RotatedLog& name = logs[i];
      auto whole = WholeOf(std::move(newer[i]), name, maxUncompressed,
                           "the lines the last scan did not take from it are not read", rest.word);
      if (!whole) {
        rest.files.clear();
        rest.logs.clear();
        return rest;
      }
      rest.files.push_back(std::move(whole));
      rest.logs.push_back(name);
    }
    return rest;
  }
  rest.word = unread;
  return rest;
}

RotatedRest AllRotated(FileSystem& files, const std::string& logPath,
                       std::uint64_t maxUncompressed) {
  RotatedRest rest;
  const std::vector<RotatedLog> logs = RotatedLogsOf(files, logPath);
  // Newest first, up to the first that cannot be read.
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const RotatedLog& log = logs[i];
    const std::string unread = "the scan begins with " + (i == 0 ? logPath : logs[i - 1].path);
    OpenResult opened = files.Open(log.path, OpenMode::kRead);
    if (!opened.file) {
      rest.word = log.path + " could not be opened (" + FileErrorText(opened) + "): " + unread;
      break;
    }
    auto whole = WholeOf(std::move(opened.file), log, maxUncompressed, unread, rest.word);
    if (!whole) break;
    // Its size and last bytes, which the chain reads first.
    const auto size = whole->Size();
    if (!size || !CheckLog(*whole, *size)) {
      rest.word = log.path + " could not be read: " + unread;
      break;
    }
    rest.files.push_back(std::move(whole));
    rest.logs.push_back(log);
  }
  std::reverse(rest.files.begin(), rest.files.end());
  std::reverse(rest.logs.begin(), rest.logs.end());
  return rest;
}

}  // namespace vamo
