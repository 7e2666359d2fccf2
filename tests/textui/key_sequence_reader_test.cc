#include "textui/key_sequence_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vamo {
namespace {

// Everything the bytes give: whole keys, then what the wait after the last
// byte decides.
std::vector<KeyPress> Keys(KeySequenceReader& reader, std::string_view bytes) {
  std::vector<KeyPress> keys;
  reader.Feed(bytes);
  while (const std::optional<KeyPress> key = reader.Next()) keys.push_back(*key);
  // One timeout may not settle everything, so whole keys are taken again after each; TimedOut may
  // also drop an unfinished sequence and give no key. The loop ends only when the reader no longer
  // waits.
  while (reader.Waiting() != InputWait::kNothing) {
    if (const std::optional<KeyPress> key = reader.TimedOut()) keys.push_back(*key);
    while (const std::optional<KeyPress> key = reader.Next()) keys.push_back(*key);
  }
  return keys;
}

// A new reader for each call, so bytes left from one case can't run into the next.
std::vector<KeyPress> Keys(std::string_view bytes) {
  KeySequenceReader reader;
  return Keys(reader, bytes);
}

// An empty list: the bytes are swallowed whole, with no key and no stray characters from the tail
// of a sequence.
const std::vector<KeyPress> kNothing;

// Bytes as terminals really send them (xterm, tmux and screen, the linux
// console, vt100 and vt220), keypad in either mode.
TEST(KeySequenceReaderTest, RealSequencesGiveTheirKeysOrNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> keys;
  };
  const Case cases[] = {
      {"Up, cursor mode", "\x1b[A", {kUpKey}},
      {"Up, application mode", "\x1bOA", {kUpKey}},
      {"Down Right Left", "\x1b[B\x1b[C\x1b[D", {kDownKey, kRightKey, kLeftKey}},
      {"PgUp PgDn (vt220, tmux for any TERM)", "\x1b[5~\x1b[6~", {kPageUpKey, kPageDownKey}},
      {"Home End (tmux, linux)", "\x1b[1~\x1b[4~", {kHomeKey, kEndKey}},
      {"Home End (xterm)", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHomeKey, kEndKey, kHomeKey, kEndKey}},
      {"Home End (rxvt)", "\x1b[7~\x1b[8~", {kHomeKey, kEndKey}},
      {"Ins Del", "\x1b[2~\x1b[3~", {kInsertKey, kDeleteKey}},
      {"keypad 7 9 1 3 (vt100 application keypad)", "\x1bOw\x1bOy\x1bOq\x1bOs",
       {kHomeKey, kPageUpKey, kEndKey, kPageDownKey}},
      {"keypad Enter", "\x1bOM", {kEnterKey}},
      {"F1 (xterm, vt100)", "\x1bOP", {kF1Key}},
      {"F1 (vt220 tilde form)", "\x1b[11~", {kF1Key}},
      {"F1 (linux console)", "\x1b[[A", {kF1Key}},
      {"F5 (linux console)", "\x1b[[E", kNothing},
      {"F5 F12 (xterm, vt220)", "\x1b[15~\x1b[24~", kNothing},
      {"Shift-Up (xterm)", "\x1b[1;2A", {kUpKey}},
      {"Shift-Up (old xterm SS3)", "\x1bO2A", {kUpKey}},
      {"Shift-Up Shift-Down Shift-Right Shift-Left (rxvt)", "\x1b[a\x1b[b\x1b[c\x1b[d",
       {kUpKey, kDownKey, kRightKey, kLeftKey}},
      {"Ctrl-Up Ctrl-Down (rxvt)", "\x1bOa\x1bOb", kNothing},
      {"Ctrl-Left", "\x1b[1;5D", kNothing},
      {"Alt-Up", "\x1b[1;3A", kNothing},
      {"Alt-Up (rxvt: Esc before the key)", "\x1b\x1b[A", kNothing},
      {"Ctrl-PgDn", "\x1b[6;5~", kNothing},
      {"Shift-F1", "\x1b[1;2P", kNothing},
      {"Shift-Tab", "\x1b[Z", kNothing},
      {"focus in, paste start", "\x1b[I\x1b[200~", kNothing},
      {"keys around a dropped one", "a\x1b[1;5Cb", {CharacterKey('a'), CharacterKey('b')}},
      {"Esc alone", "\x1b", {kEscKey}},
      {"Esc twice", "\x1b\x1b", {kEscKey, kEscKey}},
      {"Alt-s", "\x1bs", {AltLetterKey('s')}},
      {"Alt-S", "\x1bS", {AltLetterKey('s')}},
      {"Alt-O alone", "\x1bO", {AltLetterKey('o')}},
      {"Alt-1: no screen uses it", "\x1b" "1", kNothing},
      {"Esc then Enter", "\x1b\r", {kEscKey, kEnterKey}},
      {"Enter, Backspace (DEL and BS), Tab", "\r\x7f\x08\t",
       {kEnterKey, kBackspaceKey, kBackspaceKey, KeyPress{'\t', 0x0F}}},
      {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", {KeyPress{0x13, 0}, KeyPress{0x11, 0}}},
      {"UTF-8 to code page 437", "\xc3\xbc\xe2\x94\x82", {KeyPress{0x81, 0}, KeyPress{0xB3, 0}}},
      {"a character the code page lacks", "\xe2\x82\xac" "x", {CharacterKey('x')}},
      {"a broken UTF-8 character", "\xc3" "x", {CharacterKey('x')}},
      {"a sequence cut off by another", "\x1b[1;\x1b[B", {kDownKey}},
      {"a sequence that never ends", "\x1b[1;2", kNothing},
  };
  for (const Case& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.name;
}

// A slow line may deliver a key in pieces: nothing is decided before the
// sequence is whole.
TEST(KeySequenceReaderTest, SequencesSplitAcrossReads) {
  const std::string sequences[] = {"\x1b[1;2A", "\x1b[6~", "\x1bOA", "\x1b[[A", "\xe2\x94\x82"};
  for (const std::string& whole : sequences) {
    // Both pieces hold at least one byte: the 6 bytes of "\x1b[1;2A" are cut after 1 to 5 bytes.
    // The cut after 1 leaves a bare Esc, which must not be given out as the Esc key yet.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      KeySequenceReader reader;
      reader.Feed(whole.substr(0, cut));
      EXPECT_EQ(reader.Next(), std::nullopt) << whole << " cut at " << cut;
      // The reader has to say that it waits, or a caller would not know to run a timeout.
      EXPECT_NE(reader.Waiting(), InputWait::kNothing);
      reader.Feed(whole.substr(cut));
      const std::optional<KeyPress> key = reader.Next();
      EXPECT_TRUE(key.has_value()) << whole << " cut at " << cut;
      EXPECT_EQ(reader.Waiting(), InputWait::kNothing);
    }
  }
  // Only a lone Esc (or Esc O, Alt-O) waits the short time; the rest of a
  // sequence waits longer.
  KeySequenceReader reader;
  // One reader gets a byte at a time: Esc and Esc O could each be a key already, but Esc O 2 can
  // only be the start of something like "\x1bO2A".
  reader.Feed("\x1b");
  EXPECT_EQ(reader.Waiting(), InputWait::kEscape);
  reader.Feed("O");
  EXPECT_EQ(reader.Waiting(), InputWait::kEscape);
  reader.Feed("2");
  EXPECT_EQ(reader.Waiting(), InputWait::kSequence);
}

// The mouse as terminals report it once asked: a left click and the wheel
// are kMouseKey with their cell (from 0); a release, the other buttons and
// a drag are nothing, and the keys around a report stay keys.
TEST(KeySequenceReaderTest, MouseReportsAreClicksAndTheWheel) {
  using Kind = MouseEvent::Kind;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> keys;
    MouseEvent last;
  };
  const Case cases[] = {
      {"click", "\x1b[<0;10;5M", {kMouseKey}, {Kind::kClick, 9, 4}},
      {"release", "\x1b[<0;10;5m", kNothing, {}},
      {"wheel up", "\x1b[<64;1;1M", {kMouseKey}, {Kind::kWheelUp, 0, 0}},
      {"wheel down", "\x1b[<65;200;60M", {kMouseKey}, {Kind::kWheelDown, 199, 59}},
      {"right button, Shift-click, drag", "\x1b[<2;3;3M\x1b[<4;3;3M\x1b[<32;3;3M", kNothing, {}},
      {"no column", "\x1b[<0;;5M", kNothing, {}},
      {"click, then Up", "\x1b[<0;2;4M\x1b[A", {kMouseKey, kUpKey}, {Kind::kClick, 1, 3}},
      {"old form click", std::string("\x1b[M") + char(32) + char(42) + char(37), {kMouseKey},
       {Kind::kClick, 9, 4}},
      {"old form release", "\x1b[M#**", kNothing, {}},
      {"old form wheel, then x", "\x1b[Ma!!x", {kMouseKey, CharacterKey('x')},
       {Kind::kWheelDown, 0, 0}},
  };
  for (const Case& c : cases) {
    KeySequenceReader reader;
    EXPECT_EQ(Keys(reader, c.bytes), c.keys) << c.name;
    EXPECT_EQ(reader.mouse(), c.last) << c.name;
  }
  // In pieces, as a slow line brings them.
  for (const std::string& whole : std::vector<std::string>{"\x1b[<64;12;7M", "\x1b[M`,'"}) {
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      KeySequenceReader reader;
      reader.Feed(whole.substr(0, cut));
      EXPECT_EQ(reader.Next(), std::nullopt) << cut;
      reader.Feed(whole.substr(cut));
      EXPECT_EQ(reader.Next(), kMouseKey) << cut;
      EXPECT_EQ(reader.mouse(), (MouseEvent{Kind::kWheelUp, 11, 6})) << cut;
    }
  }
}

TEST(KeySequenceReaderTest, TheTerminalsDescriptionComesFirst) {
  // vt100's terminfo: ESC O q is the keypad's top left (Home), and ESC O t
  // is F5, not the keypad's 4.
  KeySequenceReader::TerminalKeys vt100 = {{"\x1bOq", kHomeKey}, {"\x1bOt", std::nullopt}};
  KeySequenceReader reader(vt100);
  // An entry without a key swallows its sequence, so Esc O t adds nothing to the result. Esc O A
  // is not in the description and still gives Up, so the description adds to the built-in
  // sequences and does not replace them.
  EXPECT_EQ(Keys(reader, "\x1bOq\x1bOt\x1bOA"), (std::vector<KeyPress>{kHomeKey, kUpKey}));
}

TEST(KeySequenceReaderTest, WithoutUtf8EveryByteIsACharacter) {
  // The second argument turns UTF-8 decoding off. 0xFC can't begin a valid UTF-8 character; here
  // it is taken as U+00FC, which is 0x81 in code page 437.
  KeySequenceReader reader({}, false);
  EXPECT_EQ(Keys(reader, "\xfc"), (std::vector<KeyPress>{KeyPress{0x81, 0}}));  // Latin-1 ü
}

}  // namespace
}  // namespace vamo
