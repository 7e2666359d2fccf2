/*
 * Maps one typed character to a key press: fixed cases first, then ASCII as itself, then a search
 * of the code page table; nullopt when none of them fits.
 */
#include "textui/terminal_keys.h"

#include "textui/cp437.h"

namespace vamo {

std::optional<KeyPress> CharacterKeyPress(char32_t character) {
  switch (character) {
    case '\r':
    case '\n': return kEnterKey;
    case 0x08:
    case 0x7F: return kBackspaceKey;
    case '\t': return KeyPress{'\t', 0x0F};
    case 0x1B: return kEscKey;
    default: break;
  }
  if (character < 0x80) return KeyPress{static_cast<std::uint8_t>(character), 0};
  if (const std::optional<std::uint8_t> byte = UnicodeToCp437(character))
    return KeyPress{*byte, 0};
  return std::nullopt;
}

std::optional<KeyPress> AltKeyPress(char32_t character) {
  // Tested before the cast to char, which would fold a larger character onto some letter: U+0141
  // would become 0x41, 'A'.
  if (character >= 0x80) return std::nullopt;
  const std::uint8_t scan = LetterScanCode(static_cast<char>(character));
  if (scan == 0) return std::nullopt;
  return KeyPress{0, scan};
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  for (int byte = 0x20; byte <= 0xFF; ++byte)
    if (kCp437ToUnicode[byte] == character) return static_cast<std::uint8_t>(byte);
  return std::nullopt;
}

}  // namespace vamo
