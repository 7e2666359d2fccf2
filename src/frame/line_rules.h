#pragma once
// Line rules shared by the readers of VAMO.CFG and the mailer configuration:
// comment lines, normalisation, words and numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vamo {

// Maximum length of a text; longer values are cut.
inline constexpr std::size_t kMaxText = 255;

// Letters a-z become A-Z; every other character stays.
std::string UpperText(std::string_view text);

// Runs of spaces become one space; from a space directly followed by ";" on,
// the line is dropped; the rest is upper-cased and one space is appended.
// Only the space character counts as a space.
std::string NormalizeLine(std::string_view line);

// NormalizeLine with the letters left as written: the same words at the
// same places, for values whose case matters (paths) and for messages.
std::string NormalizeLineAsWritten(std::string_view line);

// The n-th word (from 1) of a normalised line; empty past the last word.
std::string LineWord(std::string_view line, int n);

// An optional "+" or "-" and decimal digits within the signed 32-bit range;
// nullopt for anything else, also an empty text.
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);

// The low 16 bits of ParseInt32, 0 when the text is no number.
std::uint16_t TextToInt(std::string_view text);

// A keyword matches when the normalised line begins with it, so keywords
// must start in the first column.
bool HasKeyword(std::string_view line, std::string_view keyword);

// The text cut to at most length characters.
std::string CutText(std::string text, std::size_t length);

}  // namespace vamo
