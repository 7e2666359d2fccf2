/*
 * Checks the code page 437 table in two ways: the printable bytes against the system's iconv, and
 * the control bytes against a list written by hand, since iconv turns those into control
 * characters and not into the PC's symbols.
 */
#include "textui/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace vamo {
namespace {

TEST(Cp437Test, PrintableBytesAgreeWithTheSystemCodePage) {
  // The target comes first, then the source; naming the byte order keeps iconv from writing a byte
  // order mark.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    // iconv gives the DEL control here, where the table has ⌂; the test below covers it.
    if (byte == 0x7F) continue;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = 4;
    ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft),
              static_cast<std::size_t>(-1)) << byte;
    // Lowest byte first: 0xDA comes out as 0C 25 00 00, which makes U+250C.
    const char32_t expected = out[0] | (out[1] << 8) | (out[2] << 16) |
                              (static_cast<char32_t>(out[3]) << 24);
    EXPECT_EQ(kCp437ToUnicode[byte], expected) << std::hex << byte;
  }
  iconv_close(converter);
}

TEST(Cp437Test, ControlBytesShowThePcSymbols) {
  const std::pair<int, const char*> cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0D, "♪"}, {0x10, "►"},
      {0x18, "↑"}, {0x19, "↓"}, {0x1F, "▼"}, {0x7F, "⌂"}, {0xDA, "┌"}, {0xBC, "╝"}};
  for (const auto& [byte, glyph] : cases)
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(byte)), glyph) << byte;
}

}  // namespace
}  // namespace vamo
