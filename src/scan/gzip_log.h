#pragma once
// A log that logrotate compressed (<log>.2.gz and older, gzip), read through
// the same file interface as any other log and inflated as it is read, so
// a scan that has not run for weeks still finishes the log where it stopped,
// in little memory however long the log grew.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vamo {

// The text of a gzip file; several gzip members one after the other read
// as one text, as gzip -d reads them. The readers of a log read on from
// where they stopped, or go back a little (the year count, up to a sample
// apart): such reads continue the inflating or are served from the last
// output kept. A read further back inflates from the start again. The
// first bytes and, once the text has been read to its end, the last ones
// are kept too: the checks of a resume point look at both.
class GzipText : public RandomAccessFile {
 public:
  explicit GzipText(std::unique_ptr<RandomAccessFile> compressed);
  ~GzipText() override;

  // The length of the text, found by reading on to its end the first time;
  // nullopt when the file cannot be read to its end (fault says why).
  std::optional<std::uint64_t> Size() override;
  // nullopt when the file cannot be read as far as asked.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  bool WriteAt(std::uint64_t, std::span<const std::uint8_t>) override { return false; }
  std::optional<PackedDateTime> Stamp() override { return std::nullopt; }
  bool SetStamp(PackedDateTime) override { return false; }

  // Why the file could not be read as far as asked, or empty.
  const std::string& fault() const { return fault_; }

 private:
  struct Inflater;

  bool Restart();
  bool InflateMore();
  std::optional<bool> MemberFollows();
  bool Fail(std::string fault);
  void Finish();

  std::unique_ptr<RandomAccessFile> compressed_;
  std::unique_ptr<Inflater> inflater_;  // null before the first read and after the end
  std::vector<std::uint8_t> input_;
  std::uint64_t readFrom_ = 0;  // the compressed file's offset read next
  bool betweenMembers_ = false;  // the last member read to its trailer
  std::string pendingFault_;     // met behind text not yet handed out
  // The text from outputStart_ on, outputLength_ bytes of it.
  std::vector<std::uint8_t> output_;
  std::uint64_t outputStart_ = 0;
  std::size_t outputLength_ = 0;
  std::vector<std::uint8_t> head_;      // the first bytes of the text
  std::optional<std::uint64_t> size_;   // known once the text has ended
  std::string fault_;
};

}  // namespace vamo
