#pragma once
// Code page 437 on a Unicode terminal. Screens keep CP437 bytes in their
// cells; only the terminal (and the text dumps of the tests) convert.

#include <array>
#include <cstdint>
#include <string>

namespace vamo {

// The glyph of every byte as the PC showed it: the control range 01-1F and
// 7F as the IBM PC's symbols (faces, suits, arrows, the house), 00 as a blank.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The glyph of a byte in UTF-8.
std::string Cp437ToUtf8(std::uint8_t byte);

// Appends one code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace vamo
