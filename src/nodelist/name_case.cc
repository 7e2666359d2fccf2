/*
 * Recases ASCII names by lowering the whole text first, then raising word starts in one pass.
 */
#include "nodelist/name_case.h"

#include "base/ascii_case.h"

namespace vamo {

std::string LowerCase(std::string_view text) { return AsciiLowerText(text); }

std::string ProperCase(std::string_view text) {
  std::string result = LowerCase(text);
  bool wordStart = true;
  for (char& c : result) {
    // Digits and punctuation leave the flag set: "3com" becomes "3Com".
    if (wordStart) {
      if (c >= 'a' && c <= 'z') {
        c = AsciiUpper(c);
        wordStart = false;
      }
    } else if (c == ' ') {
      wordStart = true;
    }
  }
  return result;
}

}  // namespace vamo
