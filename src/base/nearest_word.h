#pragma once
// The known word a mistyped one was most likely meant to be, for a warning
// that can say "did you mean ...?".

#include <optional>
#include <span>
#include <string_view>

namespace vamo {

// The known word closest to word, ASCII case ignored, when it is close
// enough to be a typo of it: at most one edit (a letter left out, added,
// changed, or two neighbours swapped) for words up to four letters, two for
// longer ones. Nullopt when word is one of them, when none is that close,
// or when two are equally close.
std::optional<std::string_view> NearestWord(std::string_view word,
                                            std::span<const std::string_view> known);

}  // namespace vamo
