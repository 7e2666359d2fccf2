#include "frame/node_address.h"

#include <gtest/gtest.h>

namespace vamo {
namespace {

TEST(ParseAddress, ReadsEachPartAndDefaultsToZero) {
  struct Case { const char* text; NodeAddress expected; };
  const Case cases[] = {
      {"2:240/100", {2, 240, 100, 0}},
      {"2:240/100.5", {2, 240, 100, 5}},
      {"240/100", {0, 240, 100, 0}},
      // The domain sticks to the node text, which is then no number.
      {"2:240/100@fidonet", {2, 240, 0, 0}},
      {"2:240/100.7@fidonet", {2, 240, 100, 0}},
      {"", {0, 0, 0, 0}},
      // Without "/" the net reads the whole rest and removes nothing, so
      // the node still finds its number.
      {"2:240", {2, 0, 240, 0}},
      {"100", {0, 0, 100, 0}},
      {"65535:65535/65535.65535", {65535, 65535, 65535, 65535}},
      // Numbers keep their low 16 bits; a sign is allowed.
      {"65537:-1/+3.0", {1, 65535, 3, 0}},
      {"2:240/1x.0", {2, 240, 0, 0}},
      {"99999999999:1/2", {0, 1, 2, 0}},
      {"2 :240/100", {0, 240, 100, 0}},
      // A "." before the node's is taken with the zone; the node then has
      // no "." behind it, and the point reads the node's number again.
      {"1.2:3/4", {0, 3, 4, 4}},
      {"5.6", {0, 0, 5, 6}},
      {"2:240/100.", {2, 240, 100, 0}},
      {":/.", {0, 0, 0, 0}},
      {"2:240/", {2, 240, 0, 0}},
      {"1234567890:1/2", {722, 1, 2, 0}},
      {"2:240/5.1234567", {2, 240, 5, 54919}},
      {"2:240/5.7.1", {2, 240, 5, 0}},
      {"2:240:5/6", {2, 0, 6, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAddress(c.text), c.expected) << c.text;
}

TEST(ParseTypedAddress, OnlyAWholeAddressThatFitsTheRecord) {
  struct Case {
    const char* text;
    std::optional<NodeAddress> address;
    bool tooBig;
  };
  const Case cases[] = {
      {"2:240/5", NodeAddress{2, 240, 5, 0}, false},
      {" 2:2426/1510.1000 ", NodeAddress{2, 2426, 1510, 1000}, false},
      {"65535:65535/65535.65535", NodeAddress{65535, 65535, 65535, 65535}, false},
      {"99999:99999/99999", std::nullopt, true},
      {"2:240/5.65536", std::nullopt, true},
      {"2:240/5.123456789012345678901234567890", std::nullopt, true},
      {"hello", std::nullopt, false},
      {"", std::nullopt, false},
      {"2:240", std::nullopt, false},
      {"2:240/", std::nullopt, false},
      {"2:240/5.", std::nullopt, false},
      {"2:240/5@fidonet", std::nullopt, false},
      {"2:240/5.1.2", std::nullopt, false},
      {"2:/5", std::nullopt, false},
      {"-2:240/5", std::nullopt, false},
      {"2 :240/5", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const TypedAddress typed = ParseTypedAddress(c.text);
    EXPECT_EQ(typed.address, c.address) << c.text;
    EXPECT_EQ(typed.tooBig, c.tooBig) << c.text;
  }
}

TEST(AddressText, AlwaysWritesThePoint) {
  EXPECT_EQ(AddressText(2, 240, 100, 0), "2:240/100.0");
  EXPECT_EQ(AddressText(65535, 0, 1, 9), "65535:0/1.9");
}

TEST(FormatAddress, LeftAlignedInFifteen) {
  EXPECT_EQ(FormatAddress(2, 240, 100, 0), "2:240/100.0    ");
  EXPECT_EQ(FormatAddress(65535, 65535, 65535, 65535), "65535:65535/655");
}

TEST(ParseAddress, RoundTripsAddressText) {
  const NodeAddress addresses[] = {{2, 240, 100, 0}, {1, 2, 3, 4}, {0, 0, 0, 0}};
  for (const NodeAddress& a : addresses)
    EXPECT_EQ(ParseAddress(AddressText(a.zone, a.net, a.node, a.point)), a)
        << AddressText(a.zone, a.net, a.node, a.point);
}

}  // namespace
}  // namespace vamo
