#include "textui/key_sequence_reader.h"

#include <vector>

#include "textui/mouse_report.h"
#include "textui/terminal_keys.h"

namespace vamo {
namespace {

constexpr char kEscape = 0x1B;
// Longer than any key sends: garbage, not a sequence still arriving.
constexpr std::size_t kLongestSequence = 32;

bool IsParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The numbers of "1;5" (an empty one reads as 1, the terminals' default);
// nullopt for parameters that are no plain numbers (private forms such as
// "<" of mouse reports, "?" of answers to queries).
std::optional<std::vector<int>> Numbers(std::string_view parameters) {
  std::vector<int> numbers{0};
  bool digits = false;
  for (char c : parameters) {
    if (c == ';') {
      if (!digits) numbers.back() = 1;
      numbers.push_back(0);
      digits = false;
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() > 9999) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) numbers.back() = 1;
  return numbers;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta). Shift
// changes nothing on the keys the screens use (the PC gave Shift-Up as Up);
// with Alt or Ctrl it is another key, which no screen uses.
bool OnlyShift(int modifier) { return modifier == 1 || modifier == 2; }

std::optional<KeyPress> CursorKey(char final) {
  switch (final) {
    case 'A': return kUpKey;
    case 'B': return kDownKey;
    case 'C': return kRightKey;
    case 'D': return kLeftKey;
    case 'H': return kHomeKey;
    case 'F': return kEndKey;
    default: return std::nullopt;
  }
}

// ESC [ n ~ (vt220, xterm, linux, rxvt).
std::optional<KeyPress> TildeKey(int number) {
  switch (number) {
    case 1: case 7: return kHomeKey;
    case 2: return kInsertKey;
    case 3: return kDeleteKey;
    case 4: case 8: return kEndKey;
    case 5: return kPageUpKey;
    case 6: return kPageDownKey;
    case 11: return kF1Key;
    default: return std::nullopt;  // F2 and beyond: no screen uses them
  }
}

// ESC O x of the keypad in application mode, as the PC keypad without
// Num Lock: 7 Home, 9 PgUp, 1 End, 3 PgDn, 0 Ins, "." Del, 8 2 4 6 arrows.
std::optional<KeyPress> KeypadKey(char final) {
  switch (final) {
    case 'w': return kHomeKey;
    case 'y': return kPageUpKey;
    case 'q': return kEndKey;
    case 's': return kPageDownKey;
    case 'p': return kInsertKey;
    case 'n': return kDeleteKey;
    case 'x': return kUpKey;
    case 'r': return kDownKey;
    case 't': return kLeftKey;
    case 'v': return kRightKey;
    case 'M': return kEnterKey;
    case 'j': return CharacterKey('*');
    case 'k': return CharacterKey('+');
    case 'l': return CharacterKey(',');
    case 'm': return CharacterKey('-');
    case 'o': return CharacterKey('/');
    case 'X': return CharacterKey('=');
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<KeyPress> CommonSequenceKey(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != kEscape) return std::nullopt;
  const char introducer = sequence[1];
  const char final = sequence.back();
  // The linux console's function keys: ESC [ [ A to E.
  if (introducer == '[' && sequence.size() == 4 && sequence[2] == '[')
    return final == 'A' ? std::optional<KeyPress>(kF1Key) : std::nullopt;
  if (introducer != '[' && introducer != 'O') return std::nullopt;
  const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  const std::optional<std::vector<int>> numbers = Numbers(parameters);
  if (!numbers || numbers->size() > 2) return std::nullopt;
  const int first = numbers->front();
  const int modifier = numbers->size() == 2 ? numbers->back() : 1;

  if (final == '~') {
    if (introducer != '[' || !OnlyShift(modifier)) return std::nullopt;
    return TildeKey(first);
  }
  // ESC [ 1 ; m A, and the older ESC O m A with the modifier alone.
  const int cursorModifier = numbers->size() == 2 ? (first == 1 ? modifier : 0)
                             : parameters.empty() ? 1
                                                  : first;
  if (const std::optional<KeyPress> cursor = CursorKey(final))
    return OnlyShift(cursorModifier) ? cursor : std::nullopt;
  if (final == 'P') return cursorModifier == 1 ? std::optional<KeyPress>(kF1Key) : std::nullopt;
  // rxvt's Shift with the arrows: ESC [ a to d, as the arrows themselves
  // (its Ctrl form, ESC O a to d, is another key).
  if (introducer == '[' && parameters.empty() && final >= 'a' && final <= 'd')
    return CursorKey(static_cast<char>(final - 'a' + 'A'));
  if (introducer == 'O' && parameters.empty()) return KeypadKey(final);
  return std::nullopt;
}

std::size_t KeySequenceReader::SequenceLength(std::size_t start, bool& bad) const {
  bad = false;
  const bool csi = pending_[start + 1] == '[';
  std::size_t i = start + 2;
  if (csi && i < pending_.size() && pending_[i] == '[') {
    // ESC [ [ x: one byte after the second bracket.
    if (i + 1 >= pending_.size()) return 0;
    bad = !IsFinal(static_cast<unsigned char>(pending_[i + 1]));
    return i + 2 - start;
  }
  for (; i < pending_.size(); ++i) {
    if (i - start > kLongestSequence) {
      bad = true;
      return i - start;
    }
    const auto c = static_cast<unsigned char>(pending_[i]);
    if (IsParameter(c) || (csi && IsIntermediate(c))) continue;
    if (IsFinal(c)) return i + 1 - start;
    // A control character or Esc inside: what came so far was cut off.
    bad = true;
    return i - start;
  }
  return 0;
}

std::optional<KeyPress> KeySequenceReader::Decode(std::string_view sequence) const {
  const auto known = terminalKeys_.find(std::string(sequence));
  if (known != terminalKeys_.end()) return known->second;
  return CommonSequenceKey(sequence);
}

std::optional<KeyPress> KeySequenceReader::NextCharacter(bool& needMore) {
  needMore = false;
  const auto lead = static_cast<unsigned char>(pending_[0]);
  char32_t character = lead;
  std::size_t length = 1;
  if (lead >= 0x80 && utf8_) {
    length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
             : lead >= 0xF0 && lead <= 0xF4                                   ? 4
                                                                              : 0;
    if (length == 0) {  // not the start of a character
      pending_.erase(0, 1);
      return std::nullopt;
    }
    character = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      if (i >= pending_.size()) {
        needMore = true;
        return std::nullopt;
      }
      const auto next = static_cast<unsigned char>(pending_[i]);
      if ((next & 0xC0) != 0x80) {  // broken: the lead byte goes, the rest is read anew
        pending_.erase(0, 1);
        return std::nullopt;
      }
      character = (character << 6) | (next & 0x3F);
    }
  }
  pending_.erase(0, length);
  if (character == 0) return std::nullopt;
  return CharacterKeyPress(character);
}

std::optional<KeyPress> KeySequenceReader::Next() {
  for (;;) {
    if (pending_.empty()) return std::nullopt;
    if (pending_[0] != kEscape) {
      bool needMore = false;
      const std::optional<KeyPress> key = NextCharacter(needMore);
      if (needMore) return std::nullopt;
      if (key) return key;
      continue;
    }
    if (pending_.size() < 2) return std::nullopt;
    const char second = pending_[1];
    if (second == '[' || second == 'O') {
      if (pending_ == "\x1bO") return std::nullopt;  // Alt-O, or the start of ESC O x
      if (pending_.starts_with(kOldMouseReport)) {
        if (pending_.size() < kOldMouseReportLength) return std::nullopt;
        const std::optional<MouseEvent> event =
            MouseReportEvent(std::string_view(pending_).substr(0, kOldMouseReportLength));
        pending_.erase(0, kOldMouseReportLength);
        if (!event) continue;
        mouse_ = *event;
        return kMouseKey;
      }
      bool bad = false;
      const std::size_t length = SequenceLength(0, bad);
      if (length == 0) return std::nullopt;
      const std::string sequence = pending_.substr(0, length);
      pending_.erase(0, length);
      if (bad) continue;
      if (sequence.starts_with("\x1b[<")) {
        const std::optional<MouseEvent> event = MouseReportEvent(sequence);
        if (!event) continue;
        mouse_ = *event;
        return kMouseKey;
      }
      if (const std::optional<KeyPress> key = Decode(sequence)) return key;
      continue;
    }
    if (second == kEscape) {
      // Esc before a sequence is Alt with that key (rxvt, macOS terminals);
      // otherwise Esc pressed twice.
      if (pending_.size() < 3 || pending_ == "\x1b\x1bO") return std::nullopt;
      if (pending_[2] == '[' || pending_[2] == 'O') {
        bool bad = false;
        const std::size_t length = SequenceLength(1, bad);
        if (length == 0) return std::nullopt;
        pending_.erase(0, 1 + length);
        continue;
      }
      pending_.erase(0, 1);
      return kEscKey;
    }
    const auto c = static_cast<unsigned char>(second);
    if (c < 0x20 || c == 0x7F) {  // Esc, then Enter, Tab, Backspace ...: both count
      pending_.erase(0, 1);
      return kEscKey;
    }
    if (c < 0x80 || !utf8_) {
      pending_.erase(0, 2);
      if (const std::optional<KeyPress> alt = AltKeyPress(c)) return alt;
      continue;  // Alt with a digit or a sign: no screen uses one
    }
    // Alt with a character beyond ASCII: dropped with all its bytes.
    pending_.erase(0, 1);
    bool needMore = false;
    NextCharacter(needMore);
    if (needMore) {
      pending_.insert(0, 1, kEscape);
      return std::nullopt;
    }
  }
}

InputWait KeySequenceReader::Waiting() const {
  if (pending_.empty()) return InputWait::kNothing;
  if (pending_ == "\x1b" || pending_ == "\x1bO" || pending_ == "\x1b\x1b" ||
      pending_ == "\x1b\x1bO")
    return InputWait::kEscape;
  return InputWait::kSequence;
}

std::optional<KeyPress> KeySequenceReader::TimedOut() {
  if (pending_.empty()) return std::nullopt;
  if (pending_ == "\x1bO") {
    pending_.clear();
    return AltKeyPress('O');
  }
  if (pending_[0] == kEscape && (pending_.size() == 1 || pending_[1] == kEscape)) {
    pending_.erase(0, 1);
    return kEscKey;
  }
  pending_.clear();
  return std::nullopt;
}

}  // namespace vamo
