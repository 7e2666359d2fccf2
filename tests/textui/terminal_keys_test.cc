/*
 * Checks how a single character becomes a key press, typed alone or after Esc. An empty result
 * means that the character gives no key, either because code page 437 lacks it or because it is
 * not a letter that Alt can go with.
 */
#include "textui/terminal_keys.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(TerminalKeysTest, TypedCharacters) {
  struct Case {
    char32_t character;
    std::optional<KeyPress> key;
  };
  const Case cases[] = {
      {'\r', kEnterKey},
      {'\n', kEnterKey},
      {0x7F, kBackspaceKey},
      {0x08, kBackspaceKey},
      {0x1B, kEscKey},
      {'P', KeyPress{'P', 0}},
      {'p', KeyPress{'p', 0}},
      {'"', KeyPress{'"', 0}},
      {0x14, KeyPress{0x14, 0}},  // Ctrl-T, the code of Alt-T
      {U'ü', KeyPress{0x81, 0}},
      {U'│', KeyPress{0xB3, 0}},
      {U'€', std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharacterKeyPress(c.character), c.key) << static_cast<unsigned>(c.character);
}

TEST(TerminalKeysTest, EscThenALetterIsAltWithTheLettersScanCode) {
  // Either case of a letter gives one code; digits, brackets and letters outside ASCII give no Alt
  // key.
  const std::pair<char32_t, std::optional<std::uint8_t>> cases[] = {
      {'s', 0x1F}, {'S', 0x1F}, {'g', 0x22}, {'t', 0x14}, {'d', 0x20}, {'a', 0x1E},
      {'[', std::nullopt}, {'1', std::nullopt}, {U'ü', std::nullopt},
  };
  for (const auto& [character, code] : cases) {
    const std::optional<KeyPress> key = AltKeyPress(character);
    // Has to stop the test on a mismatch, as *code is read below whenever there is a key.
    ASSERT_EQ(key.has_value(), code.has_value()) << static_cast<char>(character);
    if (key) {
      EXPECT_EQ(key->character, 0);
      EXPECT_EQ(KeyCodeOf(*key), *code);
    }
  }
}

}  // namespace
}  // namespace vamo
