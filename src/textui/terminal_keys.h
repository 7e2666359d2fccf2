#pragma once
// Characters typed on the terminal, turned into the key presses of the PC
// keyboard.

#include <cstdint>
#include <optional>

#include "textui/key_codes.h"

namespace vamo {

// A typed character: Enter, Backspace, Tab and Esc as the PC keys, other
// control characters and printable ASCII as themselves, anything else as its
// code page 437 byte. Nullopt for a character the code page lacks.
std::optional<KeyPress> CharacterKeyPress(char32_t character);

// A character that came at once after Esc: a letter makes Alt+letter, the
// letter key's scan code. Nullopt for anything else (then Esc stands alone
// and the character counts on its own).
std::optional<KeyPress> AltKeyPress(char32_t character);

// The code page 437 byte showing this character, for bytes 20-FF.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

}  // namespace vamo
