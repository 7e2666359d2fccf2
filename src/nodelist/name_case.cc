#include "nodelist/name_case.h"

namespace vamo {

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string ProperCase(std::string_view text) {
  std::string result = LowerCase(text);
  bool wordStart = true;
  for (char& c : result) {
    if (wordStart) {
      if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
        wordStart = false;
      }
    } else if (c == ' ') {
      wordStart = true;
    }
  }
  return result;
}

}  // namespace vamo
