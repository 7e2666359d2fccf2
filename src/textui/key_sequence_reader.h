#pragma once
// Terminal input, byte by byte, turned into the key presses of the PC
// keyboard. Cursor, editing and function keys arrive as escape sequences
// (CSI: ESC [ parameters final byte; SS3: ESC O final byte), whatever TERM
// says: the common xterm, vt and linux console forms are known here, the
// terminal's own description (terminfo) may add or correct some, and a
// sequence nobody knows is dropped whole, never read as Esc and characters.
// An Esc that nothing follows within a short wait is Esc; Esc followed at
// once by a letter is Alt with that letter. A report of the mouse is
// kMouseKey (textui/mouse_report.h). Bytes may arrive in any pieces.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "textui/key_codes.h"
#include "textui/key_input.h"

namespace vamo {

// What the bytes held back are waiting for.
enum class InputWait {
  kNothing,   // no bytes held back
  kEscape,    // a lone Esc (or Esc O, Esc Esc): Esc unless more follows at once
  kSequence,  // the rest of a sequence or of a UTF-8 character
};

class KeySequenceReader {
 public:
  // Sequence to key, as the terminal's description has them.
  using TerminalKeys = std::map<std::string, std::optional<KeyPress>>;

  // terminalKeys take precedence over the common forms; a key of nullopt is
  // known and dropped. utf8: characters beyond ASCII arrive in UTF-8
  // (otherwise one byte each, as Latin-1).
  explicit KeySequenceReader(TerminalKeys terminalKeys = {}, bool utf8 = true)
      : terminalKeys_(std::move(terminalKeys)), utf8_(utf8) {}

  void Feed(std::string_view bytes) { pending_.append(bytes); }

  // The next key whose bytes are all there; nullopt when the bytes so far
  // make none (then Waiting() tells what for).
  std::optional<KeyPress> Next();

  InputWait Waiting() const;

  // Nothing more came in time: a lone Esc is Esc, Esc O is Alt-O, and the
  // start of a sequence that never ended is dropped.
  std::optional<KeyPress> TimedOut();

  // The click or turn of the wheel of the last kMouseKey.
  const MouseEvent& mouse() const { return mouse_; }

 private:
  // One whole sequence starting at pending_[0] == ESC: its length, or 0
  // when more bytes are needed; bad tells that it is malformed (its bytes
  // up to the length are dropped).
  std::size_t SequenceLength(std::size_t start, bool& bad) const;
  std::optional<KeyPress> Decode(std::string_view sequence) const;
  std::optional<KeyPress> NextCharacter(bool& needMore);

  TerminalKeys terminalKeys_;
  bool utf8_;
  std::string pending_;
  MouseEvent mouse_;
};

// The PC key a common escape sequence stands for (the whole sequence, ESC
// included); nullopt for one that no screen uses or nobody knows.
std::optional<KeyPress> CommonSequenceKey(std::string_view sequence);

}  // namespace vamo
