#pragma once
// Text into HTML and SVG: the characters that would end a text, an
// attribute or a tag, written as character references.

#include <string>
#include <string_view>

namespace vamo {

// & < > " ' escaped; bytes that are no valid UTF-8 become U+FFFD, so that a
// title typed in another character set cannot make the page invalid.
std::string Escaped(std::string_view text);

}  // namespace vamo
