#include "app/scan_progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vamo {
namespace {

// The line is written again at most this often, so that it stays readable
// and costs the terminal little.
constexpr double kRedrawSeconds = 0.25;

// "\r" goes back to the start of the line, "\x1b[K" erases to its end.
constexpr std::string_view kReturn = "\r";
constexpr std::string_view kEraseToEnd = "\x1b[K";

// 1.234.567: thousands are marked as everywhere else the program counts.
std::string Thousands(std::int64_t value) {
  const std::string digits = std::to_string(value < 0 ? 0 : value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  return text;
}

std::string TimeLeft(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::ceil(seconds));
  if (whole < 100) return "about " + std::to_string(whole) + " s left";
  const std::int64_t minutes = (whole + 30) / 60;
  if (minutes < 100) return "about " + std::to_string(minutes) + " min left";
  return "about " + Thousands((minutes + 30) / 60) + " h left";
}

}  // namespace

std::string ProgressText(std::uint64_t read, std::uint64_t toRead, std::int64_t calls,
                         double secondsSoFar) {
  // Whole per cents, rounded down: 100% only when all is read.
  const std::uint64_t percent = toRead == 0 ? 100 : std::min<std::uint64_t>(
      100, static_cast<std::uint64_t>(static_cast<double>(read) * 100 /
                                      static_cast<double>(toRead)));
  std::string text = "Scanning the log: " + std::to_string(percent) + "% read, " +
                     Thousands(calls) + (calls == 1 ? " call" : " calls");
  if (read > 0 && read < toRead && secondsSoFar > 0) {
    const double left = secondsSoFar * static_cast<double>(toRead - read) /
                        static_cast<double>(read);
    text += ", " + TimeLeft(left);
  }
  return text;
}

ProgressConsole::ProgressConsole(Console& console, std::function<double()> seconds,
                                 int width, double quietSeconds)
    : console_(console),
      seconds_(std::move(seconds)),
      width_(static_cast<std::size_t>(std::max(width, 2))),
      start_(seconds_()),
      quietSeconds_(quietSeconds) {}

void ProgressConsole::Update(std::uint64_t read, std::uint64_t toRead, std::int64_t calls) {
  const double now = seconds_();
  if (now - start_ < quietSeconds_ || (shown_ && now - lastShown_ < kRedrawSeconds)) return;
  std::string text = ProgressText(read, toRead, calls, now - start_);
  // The last column stays free: a terminal that wraps at it would start a
  // new line that the next update cannot reach.
  if (text.size() > width_ - 1) text.resize(width_ - 1);
  console_.WriteError(std::string(kReturn) + text + std::string(kEraseToEnd));
  shown_ = true;
  lastShown_ = now;
}

void ProgressConsole::Clear() {
  if (!shown_) return;
  console_.WriteError(std::string(kReturn) + std::string(kEraseToEnd));
  shown_ = false;
}

void ProgressConsole::Write(std::string_view text) {
  Clear();
  console_.Write(text);
}

void ProgressConsole::EndLine() {
  Clear();
  console_.EndLine();
}

void ProgressConsole::WriteError(std::string_view text) {
  Clear();
  console_.WriteError(text);
}

void ProgressConsole::SetAttribute(std::uint8_t attribute) { console_.SetAttribute(attribute); }

void ProgressConsole::ClearScreen() {
  Clear();
  console_.ClearScreen();
}

void ProgressConsole::ShowCursor() { console_.ShowCursor(); }

bool ProgressConsole::InputIsInteractive() { return console_.InputIsInteractive(); }

std::optional<std::string> ProgressConsole::ReadLine() {
  Clear();
  return console_.ReadLine();
}

}  // namespace vamo
