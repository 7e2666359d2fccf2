#include "platform/system_services.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "platform/run_as_owner.h"

namespace vamo {

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

LocalDateTime SystemClock::Now() {
  struct timeval now;
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  const time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.weekday = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.hundredths = static_cast<int>(now.tv_usec / 10000);
  return result;
}

int SystemClock::MinutesSetBackNear(std::int64_t utcSeconds) {
  const auto offsetAt = [](time_t at) -> long {
    std::tm local{};
    return ::localtime_r(&at, &local) == nullptr ? 0 : local.tm_gmtoff;
  };
  // Both sides: a local time in the hour that is repeated may have been
  // given either of its two moments.
  const auto at = static_cast<time_t>(utcSeconds);
  const long back = std::max(offsetAt(at - 3600), offsetAt(at)) -
                    std::min(offsetAt(at), offsetAt(at + 3600));
  return back > 0 ? static_cast<int>(back / 60) : 0;
}

std::optional<std::string> ProcessEnvironment::Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string ProcessEnvironment::CurrentDirectory() {
  std::string buffer(4096, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  while (!buffer.empty() && buffer.back() == '/') buffer.pop_back();
  return buffer;
}

std::optional<std::string> ProcessEnvironment::WorkAsOwnerOf(const std::string& directory) {
  return vamo::WorkAsOwnerOf(directory);
}

namespace {

bool OutputIsTerminal() {
  return ::isatty(STDOUT_FILENO) == 1 && TermTakesEscapes(std::getenv("TERM"));
}

}  // namespace

bool ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || *noColour == '\0';
}

int ErrorTerminalWidth() {
  if (::isatty(STDERR_FILENO) != 1 || !TermTakesEscapes(std::getenv("TERM"))) return 0;
  struct winsize size {};
  // A terminal that does not tell its size is taken to be the usual 80.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
  return size.ws_col;
}

bool TermTakesEscapes(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

StdioConsole::StdioConsole()
    : StdioConsole(stdout, OutputIsTerminal(), OutputIsTerminal() && ColourWanted()) {}

StdioConsole::StdioConsole(std::FILE* out, bool terminal, bool colour, std::FILE* err)
    : out_(out), err_(err), terminal_(terminal), colour_(terminal && colour) {}

void StdioConsole::Write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out_);
}

StdioConsole::~StdioConsole() { std::fflush(out_); }

void StdioConsole::EndLine() {
  std::fputc('\n', out_);
  // A scan may warn about thousands of calls: into a pipe or a file the
  // lines go a buffer at a time. A person at the terminal sees each at once.
  if (terminal_) std::fflush(out_);
}

void StdioConsole::WriteError(std::string_view text) {
  // What the output holds so far goes first; the error stream is written at
  // once, so that the lines keep their order wherever both streams end up.
  std::fflush(out_);
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
}

void StdioConsole::SetAttribute(std::uint8_t attribute) {
  if (!colour_) return;
  // The normal attribute is the terminal's own colours, so the shell is
  // left as it was found after the run.
  if (attribute == 7) {
    std::fputs("\x1b[0m", out_);
    return;
  }
  // PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
  // the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::fprintf(out_, "\x1b[0;%d;%dm",
               (foreground >= 8 ? 90 : 30) + kAnsi[foreground & 7],
               40 + kAnsi[background]);
}

void StdioConsole::ClearScreen() {
  if (terminal_) std::fputs("\x1b[H\x1b[2J", out_);
}

void StdioConsole::ShowCursor() {
  if (terminal_) std::fputs("\x1b[?25h", out_);
}

bool StdioConsole::InputIsInteractive() { return ::isatty(STDIN_FILENO) == 1; }

std::optional<std::string> StdioConsole::ReadLine() {
  std::fflush(out_);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return line;
}

}  // namespace vamo
