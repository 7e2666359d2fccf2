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

// The first of logs from index from on that holds a byte and is not the
// file skip.
EarlierFile FirstHoldingAByte(FileSystem& files, const std::vector<RotatedLog>& logs,
                              std::size_t from, std::optional<FileIdentity> skip) {
  for (std::size_t i = from; i < logs.size(); ++i) {
    OpenResult opened = files.Open(logs[i].path, OpenMode::kRead);
    if (!opened.file) return {};
    if (skip && opened.file->Identity() == skip) continue;
    if (logs[i].compressed) {
      const Uncompressed start = UncompressGzip(*opened.file, 1);
      if (!start.fault.empty()) return {};
      if (start.bytes.empty()) continue;
    } else {
      const auto size = opened.file->Size();
      if (!size) return {};
      if (*size == 0) continue;
    }
    return {true, std::move(opened.file), logs[i].compressed};
  }
  return {true, nullptr, false};
}

}  // namespace

EarlierLogCheck CheckOfEarlier(EarlierFile& earlier) {
  if (!earlier.known) return {};
  if (!earlier.file) return {EarlierLog::kNone, {}};
  std::unique_ptr<RandomAccessFile> uncompressed;
  RandomAccessFile* file = earlier.file.get();
  if (earlier.compressed) {
    Uncompressed text = UncompressGzip(*earlier.file, kMaxUncompressedLog);
    if (!text.whole) return {};
    uncompressed = FileOfBytes(std::move(text.bytes));
    file = uncompressed.get();
  }
  const auto size = file->Size();
  const auto whole = size && *size > 0 ? CheckLog(*file, *size) : std::nullopt;
  if (!whole) return {};
  return {EarlierLog::kKept, *whole};
}

EarlierFile EarlierThanLog(FileSystem& files, const std::string& logPath,
                           std::optional<FileIdentity> skip) {
  return FirstHoldingAByte(files, RotatedLogsOf(files, logPath), 0, skip);
}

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
    rest.earlier = FirstHoldingAByte(files, logs, newer.size(), std::nullopt);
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

RotatedRest FindRotatedAfter(FileSystem& files, const std::string& logPath,
                             const EarlierLogCheck& earlier, std::uint64_t maxUncompressed) {
  RotatedRest rest;
  const std::vector<RotatedLog> logs = RotatedLogsOf(files, logPath);
  std::vector<std::unique_ptr<RandomAccessFile>> newer;  // whole, newest first
  rest.earlier.known = true;
  // Newest first, up to the earlier one or the first that cannot be read.
  for (std::size_t i = 0; i < logs.size(); ++i) {
    const RotatedLog& log = logs[i];
    const std::string unread = "the scan begins with " + (i == 0 ? logPath : logs[i - 1].path);
    OpenResult opened = files.Open(log.path, OpenMode::kRead);
    if (!opened.file) {
      rest.word = log.path + " could not be opened (" + FileErrorText(opened) + "): " + unread;
      rest.earlier.known = false;
      break;
    }
    auto whole = WholeOf(std::move(opened.file), log, maxUncompressed, unread, rest.word);
    if (!whole) {
      rest.earlier.known = false;
      break;
    }
    // Its size and last bytes, which the chain reads first.
    const auto size = whole->Size();
    const auto check = size ? CheckLog(*whole, *size) : std::nullopt;
    if (!check) {
      rest.word = log.path + " could not be read: " + unread;
      rest.earlier.known = false;
      break;
    }
    if (earlier.kind == EarlierLog::kKept && *check == earlier.whole) {
      rest.earlier.file = std::move(whole);
      break;
    }
    newer.push_back(std::move(whole));
  }
  for (std::size_t i = newer.size(); i-- > 0;) {
    if (newer[i]->Size() == std::optional<std::uint64_t>(0)) continue;
    rest.files.push_back(std::move(newer[i]));
    rest.logs.push_back(logs[i]);
  }
  return rest;
}

RotatedRest AllRotated(FileSystem& files, const std::string& logPath,
                       std::uint64_t maxUncompressed) {
  return FindRotatedAfter(files, logPath, {EarlierLog::kNone, {}}, maxUncompressed);
}

std::string DatedCopiesWord(FileSystem& files, const std::string& logPath) {
  const std::string directory = DirectoryOf(logPath);
  const std::string base = logPath.substr(logPath.find_last_of("/\\") + 1);
  std::vector<std::string> dated;
  for (const std::string& name : files.ListDirectory(directory)) {
    if (!name.starts_with(base + "-")) continue;
    std::string_view date = std::string_view(name).substr(base.size() + 1);
    if (date.ends_with(".gz")) date.remove_suffix(3);
    if (date.size() >= 8 && std::all_of(date.begin(), date.end(), [](char c) {
          return c >= '0' && c <= '9';
        }))
      dated.push_back(name);
  }
  if (dated.empty()) return {};
  // The newest by the default date format sorts last.
  std::sort(dated.begin(), dated.end());
  const bool one = dated.size() == 1;
  const std::string copies =
      one ? " looks like a dated copy"
          : " and " + std::to_string(dated.size() - 1) + " more look like dated copies";
  return JoinPath(directory, dated.back()) + copies + " logrotate made of " + logPath +
         " (dateext); only numbered copies (" + base + ".1, " + base +
         ".2.gz ...) are read, so " + (one ? "its" : "their") +
         " lines no scan took are not recorded";
}

}  // namespace vamo
