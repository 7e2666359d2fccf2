#pragma once
// The help window of a screen: every key of the screen in front with what it
// does, in a framed window in the middle of the screen, until any key.

#include <span>
#include <string_view>

#include "textui/screen.h"

namespace vamo {

struct KeyHelp {
  std::string_view keys;    // "PgUp, PgDn"
  std::string_view action;  // "a page back, a page forward"
};

void ShowKeyHelp(Screen& screen, std::string_view title, std::span<const KeyHelp> keys);

// The key that closes a screen any key closes; F1 and ? show first that
// this is so.
void ReadClosingKey(Screen& screen, std::string_view helpTitle);

}  // namespace vamo
