#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vamo {

// Line-oriented console: text with PC text attributes (low nibble foreground,
// high nibble background, e.g. 7 light grey on black, 14 yellow on black).
class Console {
 public:
  virtual ~Console() = default;
  virtual void Write(std::string_view text) = 0;
  virtual void EndLine() = 0;
  // Text of an error or a warning ("\n" ends its line): standard error, so
  // that scripts and cron tell it from the output, and yet in the order of
  // everything written, also when both go to one terminal or file.
  virtual void WriteError(std::string_view text) = 0;
  virtual void SetAttribute(std::uint8_t attribute) = 0;
  virtual void ClearScreen() = 0;
  virtual void ShowCursor() = 0;
  // True when a person can answer (standard input is a terminal).
  virtual bool InputIsInteractive() = 0;
  // Reads one line of input; nullopt at the end of input.
  [[nodiscard]] virtual std::optional<std::string> ReadLine() = 0;
};

inline void WriteLine(Console& console, std::string_view text) {
  console.Write(text);
  console.EndLine();
}

// One line of an error or a warning.
inline void WriteErrorLine(Console& console, std::string_view text) {
  console.WriteError(text);
  console.WriteError("\n");
}

}  // namespace vamo
