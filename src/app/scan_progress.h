#pragma once
// The progress line of a long scan. A first scan of years of logs may take
// minutes on a small machine; a person at the terminal sees, once it has
// run for about a second, one line on standard error that is written over
// in place: how much of the log is read, the calls so far, and the time
// still to go. Anything else the run writes meanwhile (a warning about a
// call's price, say) first removes the line, so it never mixes into other
// text; the line is removed for good when the scan ends.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scan/status_log_scanner.h"
#include "platform/console.h"

namespace vamo {

// "Scanning the log: 42% read, 123.456 calls, about 12 s left"; the time
// left is left out until some bytes have been read.
std::string ProgressText(std::uint64_t read, std::uint64_t toRead, std::int64_t calls,
                         double secondsSoFar);

// A console for the scan that shows the progress line on the console's
// error stream and removes it before anything else is written.
class ProgressConsole : public Console, public ScanProgress {
 public:
  // The line shows up once the scan has run this long: a rescan of a day's
  // log is over before that and says nothing more than it always did.
  static constexpr double kQuietSeconds = 1.0;

  // seconds: a clock that only goes forward, in seconds; width: the
  // terminal's, so that the line never wraps; quietSeconds: how long the
  // scan runs before the line shows up.
  ProgressConsole(Console& console, std::function<double()> seconds, int width,
                  double quietSeconds = kQuietSeconds);

  void Update(std::uint64_t read, std::uint64_t toRead, std::int64_t calls) override;
  // Removes the line, if it is shown.
  void Clear();

  void Write(std::string_view text) override;
  void EndLine() override;
  void WriteError(std::string_view text) override;
  void SetAttribute(std::uint8_t attribute) override;
  void ClearScreen() override;
  void ShowCursor() override;
  bool InputIsInteractive() override;
  [[nodiscard]] std::optional<std::string> ReadLine() override;

 private:
  Console& console_;
  std::function<double()> seconds_;
  std::size_t width_;
  double start_;
  double quietSeconds_;
  double lastShown_ = 0;
  bool shown_ = false;
};

}  // namespace vamo
