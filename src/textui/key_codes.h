#pragma once
// Keys as the PC keyboard delivered them: a character code and a scan code.
// Screens compare one byte, the key code: the character code, or for a key
// whose character code is 0 or 224 (cursor keys, Alt combinations) its scan
// code. So an ordinary key whose character equals such a scan code ("P" and
// Down, both 50 hex) acts exactly like that key.

#include <cstdint>

namespace vamo {

struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

constexpr std::uint8_t KeyCodeOf(KeyPress key) {
  return key.character == 0 || key.character == 0xE0 ? key.scan : key.character;
}

// The key codes the screens act on.
namespace key_code {
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kEnter = 0x0D;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kAltA = 0x1E;
inline constexpr std::uint8_t kAltD = 0x20;
inline constexpr std::uint8_t kAltG = 0x22;
inline constexpr std::uint8_t kAltS = 0x1F;
inline constexpr std::uint8_t kAltT = 0x14;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
}  // namespace key_code

inline constexpr std::uint8_t kBackspaceCharacter = 8;

// PC scan code of a letter key (either case); 0 for anything else.
std::uint8_t LetterScanCode(char letter);

// The key presses as the keyboard gives them.
constexpr KeyPress CharacterKey(char character, std::uint8_t scan = 0) {
  return {static_cast<std::uint8_t>(character), scan};
}
constexpr KeyPress ExtendedKey(std::uint8_t scan) { return {0xE0, scan}; }
KeyPress AltLetterKey(char letter);

inline constexpr KeyPress kEscKey{0x1B, 0x01};
inline constexpr KeyPress kEnterKey{0x0D, 0x1C};
inline constexpr KeyPress kBackspaceKey{0x08, 0x0E};
inline constexpr KeyPress kUpKey = ExtendedKey(key_code::kUp);
inline constexpr KeyPress kDownKey = ExtendedKey(key_code::kDown);
inline constexpr KeyPress kLeftKey = ExtendedKey(key_code::kLeft);
inline constexpr KeyPress kRightKey = ExtendedKey(key_code::kRight);
inline constexpr KeyPress kPageUpKey = ExtendedKey(key_code::kPageUp);
inline constexpr KeyPress kPageDownKey = ExtendedKey(key_code::kPageDown);
inline constexpr KeyPress kHomeKey = ExtendedKey(key_code::kHome);
inline constexpr KeyPress kEndKey = ExtendedKey(key_code::kEnd);
inline constexpr KeyPress kInsertKey = ExtendedKey(key_code::kInsert);
inline constexpr KeyPress kDeleteKey = ExtendedKey(key_code::kDelete);
inline constexpr KeyPress kF1Key{0, key_code::kF1};

}  // namespace vamo
