/*
 * Checks how the words on the command line become the six flags of a RunSelection. One table pairs
 * argument lists with the flags expected, and a single loop compares them, so a new word needs
 * only a new row.
 */
#include "app/run_selection.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

RunSelection Flags(bool skipScan, bool noViewer, bool summary, bool traffic,
                   bool bulletins, bool statistics) {
  return {skipScan, noViewer, summary, traffic, bulletins, statistics};
}

TEST(ReadRunSelection, EachWordSetsItsFlags) {
  struct Case { std::vector<std::string> arguments; RunSelection expected; };
  // VIEW sets skipScan alone, while each of the other known words sets noViewer besides its own
  // flag, if it has one. Words add up: GLANCE, REPORT and SUMMARY give noViewer plus their three
  // flags, and VIEW beside them sets skipScan without taking noViewer back.
  const Case cases[] = {
      {{}, Flags(false, false, false, false, false, false)},
      {{"VIEW"}, Flags(true, false, false, false, false, false)},
      {{"PACK"}, Flags(false, true, false, false, false, false)},
      {{"VIEW", "PACK"}, Flags(true, true, false, false, false, false)},
      {{"REPORT"}, Flags(false, true, false, true, false, false)},
      {{"report"}, Flags(false, true, false, true, false, false)},
      {{"RePoRt", "2:240/100"}, Flags(false, true, false, true, false, false)},
      {{"SUMMARY"}, Flags(false, true, true, false, false, false)},
      {{"GLANCE"}, Flags(false, true, false, false, false, true)},
      {{"bulletin"}, Flags(false, true, false, false, true, false)},
      {{"GLANCE", "REPORT", "SUMMARY"}, Flags(false, true, true, true, false, true)},
      {{"SUMMARY", "GLANCE", "REPORT", "BULLETIN", "VIEW"},
       Flags(true, true, true, true, true, true)},
      // Only whole arguments count.
      {{"REPORTS"}, Flags(false, false, false, false, false, false)},
      {{"/REPORT"}, Flags(false, false, false, false, false, false)},
      {{"VIEWPACK", "BULLETINS", " VIEW", "GLANCE "},
       Flags(false, false, false, false, false, false)},
      {{"/EE", "/Cx.cfg", "-D", "/OPUS"}, Flags(false, false, false, false, false, false)},
  };
  for (const Case& c : cases) {
    std::string label;
    // The brackets make blanks visible, as in [ VIEW] and [GLANCE ].
    for (const auto& a : c.arguments) label += "[" + a + "]";
    EXPECT_EQ(ReadRunSelection(c.arguments), c.expected) << label;
  }
}

}  // namespace
}  // namespace vamo
