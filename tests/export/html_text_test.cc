/*
 * Checks that Escaped makes text fit for HTML: markup characters become entities, valid UTF-8
 * passes unchanged, and control characters become spaces.
 */
#include "export/html_text.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(HtmlTextTest, EscapesMarkupAndKeepsOnlyValidUtf8) {
  struct Case {
    std::string text, escaped;
  };
  // Invalid input gets one U+FFFD for each bad byte, not one for each sequence: the overlong form
  // gives two, the encoded surrogate three.
  const Case cases[] = {
      {"Mail of 2:240/5", "Mail of 2:240/5"},
      {"<b>\"A\" & 'B'</b>", "&lt;b&gt;&quot;A&quot; &amp; &#39;B&#39;&lt;/b&gt;"},
      {"K\xC3\xB6ln \xE2\x82\xAC", "K\xC3\xB6ln \xE2\x82\xAC"},          // UTF-8 stays
      {"K\x94ln", "K\xEF\xBF\xBDln"},                                      // code page 437
      {"\xC3", "\xEF\xBF\xBD"},                                            // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                            // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},            // a surrogate
      {"a\tb\x01", "a b "},
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace vamo
