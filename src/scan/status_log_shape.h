#pragma once
// What a log looks like when a scan read many lines of it and not one call:
// a binkd log, stamps with fractions of a second in a shape the scan cannot
// place, a status log whose messages are in another language, or no mailer
// log at all. The first lines a scan reads are looked at as they go by; the
// sysop is told only when no call came of them.

#include <cstdint>
#include <string>
#include <string_view>

namespace vamo {

class LogShapeSample {
 public:
  // Lines looked at, from the first a scan reads.
  static constexpr int kLines = 200;
  // Fewer new lines than this without a call are no cause for a word: a
  // quiet day of a mailer that nobody called.
  static constexpr std::int64_t kManyLines = 100;

  // True while more lines are wanted.
  bool wants() const { return looked_ < kLines; }
  // A line as the log holds it (lines of 2 characters or fewer are none).
  void Add(std::string_view line);

  // The line for the sysop, or empty when the lines look like the English
  // status log of a quiet mailer.
  std::string Describe(std::string_view logPath, std::int64_t newLines) const;

  // A line of the sample had binkd's "[pid]" behind its stamp.
  bool looksLikeBinkd() const { return !firstBinkd_.empty(); }
  // The first line of the sample, control characters shown as "?".
  const std::string& firstLine() const { return firstLine_; }

 private:
  int looked_ = 0;
  bool english_ = false;
  std::string firstLine_, firstBinkd_, firstFraction_, firstMailer_;
};

}  // namespace vamo
