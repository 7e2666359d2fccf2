#include "base/leading_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vamo {
namespace {

TEST(LeadingDigits, CountsAndReadsTheDigitsATextBeginsWith) {
  const struct {
    std::string text;
    int count;
    std::uint32_t value;  // when count > 0
  } cases[] = {
      {"", 0, 0},
      {"x1234567890", 0, 0},
      {"7", 1, 7},                          // shorter than a word
      {"1605 (12040 bytes)", 4, 1605},      // a rate, read as one word
      {"12040 bytes)", 5, 12040},
      {"0000012 (", 7, 12},                 // leading zeros
      {"1234567 (", 7, 1234567},
      {"12345678 (", 8, 12345678},          // a word of digits and more
      {"123456789 (", 9, 123456789},
      {"1234567890123", 9, 123456789},      // at most nine: no overflow
      {"19/2:240", 2, 19},                  // '/' and ':' lie beside the digits
      {"19:2/240", 2, 19},
      {std::string("42\xFF\xFF\xFF\xFF\xFF\xFF", 8), 2, 42},  // a byte that carries
      {std::string("4\xFA" "0000000", 9), 1, 4},
      {std::string("12\0" "34567", 8), 2, 12},
  };
  for (const auto& c : cases) {
    std::uint32_t value = 99;
    const char* const begin = c.text.data();
    EXPECT_EQ(LeadingDigits(begin, begin + c.text.size(), value), c.count) << c.text;
    if (c.count > 0) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// A text is read only as far as it goes, also when a word is read at once.
TEST(LeadingDigits, StopsAtTheEndOfTheText) {
  const std::string text = "123456789";
  for (std::size_t length = 0; length <= text.size(); ++length) {
    std::uint32_t value = 0;
    EXPECT_EQ(LeadingDigits(text.data(), text.data() + length, value), static_cast<int>(length));
    if (length > 0) {
      EXPECT_EQ(value, std::stoul(text.substr(0, length)));
    }
  }
}

}  // namespace
}  // namespace vamo
