#include "base/nearest_word.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vamo {
namespace {

constexpr std::string_view kKeywords[] = {"UNITCHARGE", "DEFMYZONE", "DEFOTHERZONE", "OVERLAY",
                                          "ZONE",       "LOWCONNECT", "HIGHCONNECT"};
constexpr std::string_view kCommandWords[] = {"PACK", "SUMMARY", "TRAFFIC", "NOVIEW", "GLANCE"};

TEST(NearestWord, NamesTheWordATypoWasMeantToBe) {
  const struct {
    std::string_view word;
    std::span<const std::string_view> known;
    std::string nearest;  // "" for none
  } cases[] = {
      {"UNITCHARG", kKeywords, "UNITCHARGE"},      // a letter left out
      {"LOWCONNNECT", kKeywords, "LOWCONNECT"},    // one added
      {"HIGHCONECT", kKeywords, "HIGHCONNECT"},
      {"OVERLYA", kKeywords, "OVERLAY"},           // two neighbours swapped
      {"defotherzon", kKeywords, "DEFOTHERZONE"},  // case does not count
      {"DEFMYZOEN", kKeywords, "DEFMYZONE"},
      {"UNTCHRGE", kKeywords, "UNITCHARGE"},       // two edits in a long word
      {"ZONES", kKeywords, "ZONE"},
      {"SUMARY", kCommandWords, "SUMMARY"},
      {"PAK", kCommandWords, "PACK"},
      {"GLANCES", kCommandWords, "GLANCE"},
      {"UNITCHARGE", kKeywords, ""},  // a known word is no typo
      {"COLOR", kKeywords, ""},       // nothing close
      {"PA", kCommandWords, ""},      // two edits are too many for a short word
      {"XYZZY", kCommandWords, ""},
      {"", kCommandWords, ""},
  };
  for (const auto& c : cases) {
    const auto nearest = NearestWord(c.word, c.known);
    EXPECT_EQ(nearest ? std::string(*nearest) : "", c.nearest) << c.word;
  }
}

TEST(NearestWord, TwoEquallyCloseWordsNameNeither) {
  constexpr std::string_view known[] = {"PACK", "PECK"};
  EXPECT_FALSE(NearestWord("PICK", known));
  EXPECT_EQ(NearestWord("PACKS", known).value_or(""), "PACK");
}

}  // namespace
}  // namespace vamo
