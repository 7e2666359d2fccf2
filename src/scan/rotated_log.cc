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

// A rotated file as the text it holds: a compressed one inflated as it is
// read.
std::unique_ptr<RandomAccessFile> TextOf(std::unique_ptr<RandomAccessFile> file,
                                         const RotatedLog& log) {
  if (!log.compressed) return file;
  return std::make_unique<GzipText>(std::move(file));
}

// Why the text of a rotated file could not be read as far as asked; empty
// for a file not compressed, which reads as it is.
std::string FaultOf(RandomAccessFile& text, const RotatedLog& log) {
  return log.compressed ? static_cast<GzipText&>(text).fault() : std::string();
}

// The first bytes of a file, for the check of a point in a compressed file
// that need not be read to its end to tell it apart.
class FirstBytes : public RandomAccessFile {
 public:
  FirstBytes(RandomAccessFile& file, std::uint64_t size) : file_(file), size_(size) {}

  std::optional<std::uint64_t> Size() override { return size_; }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset >= size_) return 0;
    return file_.ReadAt(offset, bytes.first(static_cast<std::size_t>(
                                    std::min<std::uint64_t>(bytes.size(), size_ - offset))));
  }
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return std::nullopt; }
  bool SetStamp(PackedDateTime) override { return false; }

 private:
  RandomAccessFile& file_;
  const std::uint64_t size_;
};

// The text of a rotated file, found whole: a compressed one is read to its
// end once, its size kept. Null with word set, ending in unread (what is
// lost), when it cannot be read to its end.
std::unique_ptr<RandomAccessFile> WholeOf(std::unique_ptr<RandomAccessFile> text,
                                          const RotatedLog& log, const std::string& unread,
                                          std::string& word) {
  if (!log.compressed || text->Size()) return text;
  word = log.path + " could not be uncompressed (" + FaultOf(*text, log) + "): " + unread;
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
    std::unique_ptr<RandomAccessFile> text = TextOf(std::move(opened.file), logs[i]);
    if (logs[i].compressed) {
      std::uint8_t first = 0;
      const auto got = text->ReadAt(0, std::span(&first, 1));
      if (!got) return {};
      if (*got == 0) continue;
    } else {
      const auto size = text->Size();
      if (!size) return {};
      if (*size == 0) continue;
    }
    return {true, std::move(text)};
  }
  return {true, nullptr};
}

}  // namespace

EarlierLogCheck CheckOfEarlier(EarlierFile& earlier) {
  if (!earlier.known) return {};
  if (!earlier.file) return {EarlierLog::kNone, {}};
  const auto size = earlier.file->Size();
  const auto whole = size && *size > 0 ? CheckLog(*earlier.file, *size) : std::nullopt;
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
                            const LogCheck& check) {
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
    std::unique_ptr<RandomAccessFile> file = TextOf(std::move(opened.file), log);
    // An empty file fits a point at the start of a log, and says nothing.
    const std::uint64_t least = std::max<std::uint64_t>(check.offset, 1);
    bool fits = false;
    if (!log.compressed) {
      const auto size = file->Size();
      fits = size && *size >= least && CheckLog(*file, check.offset) == check;
    } else {
      // Read as far as the point, not to the end: a file cut off after it
      // still fits, and is said below.
      std::uint8_t last = 0;
      if (file->ReadAt(least - 1, std::span(&last, 1)) == std::size_t{1}) {
        FirstBytes start(*file, least);
        fits = CheckLog(start, check.offset) == check;
      } else if (const std::string fault = FaultOf(*file, log); !fault.empty() && unread.empty()) {
        unread = log.path + " could not be uncompressed (" + fault +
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
      auto whole = WholeOf(std::move(newer[i]), name,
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
                             const EarlierLogCheck& earlier) {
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
    auto whole = WholeOf(TextOf(std::move(opened.file), log), log, unread, rest.word);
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

RotatedRest AllRotated(FileSystem& files, const std::string& logPath) {
  return FindRotatedAfter(files, logPath, {EarlierLog::kNone, {}});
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
