#pragma once
// The lines of a configuration file as its readers see them, numbered, and
// the warnings about them: "VAMO.CFG:86: unknown keyword UNITCHARG - line
// ignored". A warning never changes what is read; the sysop learns why a
// value is not what the file seems to say.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

struct ConfigLine {
  std::string text;     // NormalizeLine of the line
  std::string written;  // the same with its letters as written
  int number = 0;       // from 1
  bool cut = false;     // the line was longer than 255 characters
};

// Hands out the lines of a configuration file that are no comment lines,
// cut to 255 characters.
class ConfigLines {
 public:
  // fileName is the name the warnings show. A file whose every line counts
  // says each line it cuts; in a file of another program only the lines of
  // interest are looked at (warnCutLines false).
  ConfigLines(LineReader& reader, std::string fileName, Console& console,
              bool warnCutLines);

  std::optional<ConfigLine> Next();

  // One warning line about line.
  void Warn(const ConfigLine& line, std::string_view text) const;

  // Word n of the line read as a number of 16 (or 8) bits; a missing word,
  // one that is no number or one out of range is said, naming label, and
  // read by the line rules all the same (0, or the low bits).
  std::uint16_t Number(const ConfigLine& line, int n, std::string_view label,
                       int bits = 16) const;

  // text cut to length characters; a longer one is said, naming label.
  std::string Cut(const ConfigLine& line, const std::string& text, std::size_t length,
                  std::string_view label) const;

  // The first word as written, for the warnings about a line.
  static std::string FirstWord(const ConfigLine& line);

 private:
  LineReader& reader_;
  std::string fileName_;
  Console& console_;
  bool warnCutLines_;
  int number_ = 0;
};

}  // namespace vamo
