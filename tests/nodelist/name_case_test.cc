/*
 * Checks both case conversions on fixed texts with digits, punctuation and a byte above ASCII.
 */
#include "nodelist/name_case.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(LowerCase, OnlyLettersAToZChange) {
  EXPECT_EQ(LowerCase("JOE SYSOP 9-'X\x8E"), "joe sysop 9-'x\x8E");
}

// The first letter after a blank is raised even behind digits or signs, hence 42Nd and -'X.
TEST(ProperCase, OnlyABlankStartsANewWord) {
  const struct {
    const char* text;
    const char* proper;
  } cases[] = {
      {"JOE SYSOP", "Joe Sysop"},
      {"O'BRIEN, J.R. SMITH", "O'brien, J.r. Smith"},
      {"  JOE", "  Joe"},
      {"42ND STREET", "42Nd Street"},
      {"-'X", "-'X"},
      {"A  B", "A  B"},
      {"joe", "Joe"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProperCase(c.text), c.proper) << c.text;
}

}  // namespace
}  // namespace vamo
