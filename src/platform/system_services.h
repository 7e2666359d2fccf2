#pragma once
// The real clock, environment and console of the host.

#include <cstdio>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace vamo {

class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  int MinutesSetBackNear(std::int64_t utcSeconds) override;
};

class ProcessEnvironment : public Environment {
 public:
  [[nodiscard]] std::optional<std::string> Variable(const std::string& name) override;
  std::string CurrentDirectory() override;
  [[nodiscard]] std::optional<std::string> WorkAsOwnerOf(const std::string& directory) override;
};

// A file that grows past the size limit (ulimit -f) then fails the write
// with EFBIG, which the program says and undoes, instead of killing the
// process by SIGXFSZ without a word in the middle of a change.
void IgnoreFileSizeSignal();

// NO_COLOR unset or empty.
bool ColourWanted();

// A terminal of this TERM value takes escape sequences: set, and not "dumb".
bool TermTakesEscapes(const char* term);

// Columns of the terminal that standard error goes to, for a line written
// over in place; 0 when it goes to no terminal that takes escape sequences
// (a pipe, a file, cron).
int ErrorTerminalWidth();

// Standard output and input. Attributes become colours only on a terminal
// (and not when NO_COLOR is set); into a pipe or a file only the text goes.
class StdioConsole : public Console {
 public:
  // Standard output, a terminal when isatty and TermTakesEscapes say so,
  // colours unless NO_COLOR.
  StdioConsole();
  // Output into out, as a terminal or not, with or without colours.
  // Errors and warnings go to err (standard error unless given).
  StdioConsole(std::FILE* out, bool terminal, bool colour, std::FILE* err = stderr);
  ~StdioConsole() override;
  StdioConsole(const StdioConsole&) = delete;
  StdioConsole& operator=(const StdioConsole&) = delete;
  void Write(std::string_view text) override;
  void EndLine() override;
  void WriteError(std::string_view text) override;
  void SetAttribute(std::uint8_t attribute) override;
  void ClearScreen() override;
  void ShowCursor() override;
  bool InputIsInteractive() override;
  [[nodiscard]] std::optional<std::string> ReadLine() override;

 private:
  std::FILE* out_;
  std::FILE* err_;
  bool terminal_;
  bool colour_;
};

}  // namespace vamo
