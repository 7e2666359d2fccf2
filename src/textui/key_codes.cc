#include "textui/key_codes.h"

namespace vamo {

std::uint8_t LetterScanCode(char letter) {
  // The three letter rows of the PC keyboard, each with its first scan code.
  struct KeyRow {
    const char* letters;
    std::uint8_t firstScan;
  };
  static constexpr KeyRow kRows[] = {
      {"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  for (const KeyRow& row : kRows) {
    for (int i = 0; row.letters[i] != '\0'; ++i)
      if (row.letters[i] == letter) return static_cast<std::uint8_t>(row.firstScan + i);
  }
  return 0;
}

KeyPress AltLetterKey(char letter) { return {0, LetterScanCode(letter)}; }

}  // namespace vamo
