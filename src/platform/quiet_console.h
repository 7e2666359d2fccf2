#pragma once
// A console for runs from cron (--quiet): the output a good run writes goes
// nowhere, so that a job's mail only comes when something went wrong;
// errors, warnings and questions still reach the person or the log.

#include "platform/console.h"

namespace vamo {

class QuietConsole : public Console {
 public:
  explicit QuietConsole(Console& errors) : errors_(errors) {}
  void Write(std::string_view) override {}
  void EndLine() override {}
  void WriteError(std::string_view text) override { errors_.WriteError(text); }
  void SetAttribute(std::uint8_t) override {}
  void ClearScreen() override {}
  void ShowCursor() override {}
  bool InputIsInteractive() override { return errors_.InputIsInteractive(); }
  [[nodiscard]] std::optional<std::string> ReadLine() override { return errors_.ReadLine(); }

 private:
  Console& errors_;
};

// A console that says nothing at all: for a file read only to learn one
// value from it, whose mistakes the run that uses the file says.
class SilentConsole : public Console {
 public:
  void Write(std::string_view) override {}
  void EndLine() override {}
  void WriteError(std::string_view) override {}
  void SetAttribute(std::uint8_t) override {}
  void ClearScreen() override {}
  void ShowCursor() override {}
  bool InputIsInteractive() override { return false; }
  [[nodiscard]] std::optional<std::string> ReadLine() override { return std::nullopt; }
};

}  // namespace vamo
