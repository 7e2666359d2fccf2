// logrotate renames the log while a scan reads it, and the mailer begins a
// new one: the scan goes on reading the file it opened, and the next scan
// finishes that file, now <log>.1, from where this one stopped, then reads
// the new log. Nothing is lost and nothing is taken twice, at whichever of
// the scan's opens and reads the rotation falls.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>

#include "scan/log_chain.h"
#include "support/gzip_text.h"
#include "support/rotated_logs.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

using testing::FakeFileSystem;
using testing::ScanHarness;

// A file of the fake that stays with its file when that is renamed, as an
// open file does; every read is a step first.
class OpenFakeFile : public RandomAccessFile {
 public:
  OpenFakeFile(FakeFileSystem& fake, std::uint64_t inode, const std::function<void()>& step)
      : fake_(fake), inode_(inode), step_(step) {}

  std::optional<std::uint64_t> Size() override { return Data().bytes.size(); }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    step_();
    const auto& data = Data().bytes;
    if (offset >= data.size()) return 0;
    const std::size_t count = std::min<std::size_t>(bytes.size(), data.size() - offset);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), count, bytes.begin());
    return count;
  }
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return Data().stamp; }
  bool SetStamp(PackedDateTime) override { return false; }
  std::optional<FileIdentity> Identity() override { return FileIdentity{1, inode_}; }

 private:
  FakeFileSystem::File& Data() {
    for (auto* files : {&fake_.files, &fake_.deletedWhileOpen})
      for (auto& [path, file] : *files)
        if (file.inode == inode_) return file;
    throw std::logic_error("open file gone");
  }

  FakeFileSystem& fake_;
  std::uint64_t inode_;
  const std::function<void()>& step_;
};

// A line reader that keeps the open file it reads.
class OpenFakeLines : public LineReader {
 public:
  explicit OpenFakeLines(std::unique_ptr<RandomAccessFile> file)
      : file_(std::move(file)), lines_(LinesOf(*file_)) {}
  LineStatus ReadLineView(std::string_view& line, std::size_t maxLength) override {
    return lines_->ReadLineView(line, maxLength);
  }
  std::uint64_t Offset() const override { return lines_->Offset(); }
  bool Seek(std::uint64_t offset) override { return lines_->Seek(offset); }

 private:
  std::unique_ptr<RandomAccessFile> file_;
  std::unique_ptr<LineReader> lines_;
};

// The fake as the scan sees it: the log or a rotated file opened stays the
// file it was, and each open and read of them is a step, at one of which
// logrotate runs.
class RotatingFiles : public FileSystem {
 public:
  RotatingFiles(FakeFileSystem& fake, std::string log, int rotateAtStep,
                std::function<void()> rotate)
      : fake_(fake), log_(std::move(log)), rotateAt_(rotateAtStep), rotate_(std::move(rotate)) {
    step_ = [this] {
      if (++steps_ == rotateAt_) rotate_();
    };
  }

  std::unique_ptr<LineReader> OpenText(const std::string& path) override {
    if (path != log_) return fake_.OpenText(path);
    OpenResult opened = Open(path, OpenMode::kRead);
    if (!opened.file) return nullptr;
    return std::make_unique<OpenFakeLines>(std::move(opened.file));
  }
  OpenResult Open(const std::string& path, OpenMode mode) override {
    if (!path.starts_with(log_) || mode != OpenMode::kRead) return fake_.Open(path, mode);
    step_();
    OpenResult result;
    if (!fake_.Has(path)) {
      result.error = FileError::kNotFound;
      return result;
    }
    result.file = std::make_unique<OpenFakeFile>(fake_, fake_.files.at(path).inode, step_);
    return result;
  }
  bool Delete(const std::string& path) override { return fake_.Delete(path); }
  bool DeleteKeepingLink(const std::string& path) override {
    return fake_.DeleteKeepingLink(path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return fake_.Rename(from, to);
  }
  bool SyncDirectoryOf(const std::string& path) override { return fake_.SyncDirectoryOf(path); }
  std::optional<FileFacts> Examine(const std::string& path) override {
    return fake_.Examine(path);
  }
  std::vector<std::string> ListDirectory(const std::string& directory) override {
    return fake_.ListDirectory(directory);
  }
  LockResult Lock(const std::string& path, LockKind kind, std::chrono::milliseconds wait,
                  const LockWaiting& waiting) override {
    return fake_.Lock(path, kind, wait, waiting);
  }

 private:
  FakeFileSystem& fake_;
  std::string log_;
  int rotateAt_;
  std::function<void()> rotate_;
  std::function<void()> step_;
  int steps_ = 0;
};

std::string TextOf(const std::string& text, std::size_t from, std::size_t to) {
  std::size_t begin = 0;
  for (std::size_t line = 0; line < from; ++line) begin = text.find('\n', begin) + 1;
  std::size_t end = begin;
  for (std::size_t line = from; line < to; ++line) end = text.find('\n', end) + 1;
  return text.substr(begin, end - begin);
}

std::size_t LinesIn(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The log of a status log harness: five days of calls.
std::string StatusLogText() {
  std::string text;
  for (int day = 10; day <= 14; ++day)
    for (const char* hour : {"08", "13", "22"})
      for (const std::string& line :
           testing::CallLines(std::to_string(day) + " Dec " + hour + ":15", day % 2 ? 'o' : 'i',
                              "2:240/" + std::to_string(day)))
        text += line + "\n";
  return text;
}

TEST(RotationDuringAScan, LosesNothingAndTakesNothingTwice) {
  struct Kind {
    const char* name;
    ScanHarness (*harness)();
    std::string text;
  };
  const Kind kinds[] = {{"status log", [] { return ScanHarness(); }, StatusLogText()},
                        {"binkd log", testing::BinkdHarness, testing::Fixture("binkd_a.log")}};
  for (const Kind& kind : kinds) {
    const std::size_t n = LinesIn(kind.text), a = n / 4, b = n / 2, c = n * 3 / 4;
    const std::string first = TextOf(kind.text, 0, a), second = TextOf(kind.text, a, b),
                      third = TextOf(kind.text, b, c), rest = TextOf(kind.text, c, n);
    struct Case {
      const char* name;
      std::string rotated;         // <log>.1 when the scan begins, read before
      std::string scannedBefore;   // the log when the scan before ran
      std::string atStart;         // the log when this scan begins
      std::string writtenMeanwhile;  // by the mailer before logrotate ran
    };
    const std::vector<Case> cases = {
        {"a log scanned before", "", first, first + second, third},
        // A new log holding its empty line and part of a line: a point
        // that names <log>.1, which becomes <log>.2.gz meanwhile.
        {"a new log", first, "\n", "\n" + second.substr(0, 20), second.substr(20) + third},
    };
    for (const Case& k : cases) {
      const std::string how = std::string(kind.name) + ", " + k.name;
      SCOPED_TRACE(how);
      ScanHarness once = kind.harness();
      once.SetLogText(k.rotated + k.atStart + k.writtenMeanwhile + rest);
      ASSERT_EQ(once.Scan(), std::nullopt);
      // At every step of the scan in turn, until one without a rotation.
      for (int at = 1;; ++at) {
        SCOPED_TRACE("rotated at step " + std::to_string(at));
        ScanHarness h = kind.harness();
        const std::string log = h.settings.statusLogPath;
        FakeFileSystem& fake = h.fake.files;
        // logrotate, after the mailer's last lines in the old log; the
        // mailer's new log.
        const auto rotate = [&] {
          auto& old = fake.files.at(log).bytes;
          old.insert(old.end(), k.writtenMeanwhile.begin(), k.writtenMeanwhile.end());
          if (fake.Has(log + ".1")) {
            fake.PutBytes(log + ".2.gz", testing::Gzip(fake.Text(log + ".1")));
            fake.deletedWhileOpen[log + ".1"] = fake.files.at(log + ".1");
          }
          fake.files[log + ".1"] = fake.files.at(log);
          fake.files.erase(log);
          h.SetLogText(rest);
        };
        if (!k.rotated.empty()) {
          h.SetLogText(k.rotated);
          ASSERT_EQ(h.Scan(), std::nullopt);
          fake.files[log + ".1"] = fake.files.at(log);
          fake.files.erase(log);
        }
        h.SetLogText(k.scannedBefore);
        ASSERT_EQ(h.Scan(), std::nullopt);
        fake.files.at(log).bytes.assign(k.atStart.begin(), k.atStart.end());
        bool rotated = false;
        RotatingFiles files(fake, log, at, [&] {
          rotated = true;
          rotate();
        });
        ASSERT_EQ(h.ScanThrough(files), std::nullopt);
        if (!rotated) rotate();
        ASSERT_EQ(h.Scan(), std::nullopt);
        EXPECT_EQ(h.fake.console.errors, "");
        EXPECT_EQ(h.Outbound(), once.Outbound());
        EXPECT_EQ(h.Inbound(), once.Inbound());
        EXPECT_EQ(h.Days(), once.Days());
        EXPECT_EQ(h.ResumeMark(), once.ResumeMark());
        if (::testing::Test::HasFailure() || !rotated) break;
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace vamo
