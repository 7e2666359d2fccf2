#include "history/call_cost.h"

#include <gtest/gtest.h>

#include "lib/nodelist_compiler.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;

// Node 5 has a listed point with a number of its own, node 6 has a number that two prefixes match,
// node 7 has one that no prefix in the fixture's table matches, and node 8 has one too long for
// the summary.
constexpr std::string_view kNodelistText =
    "Zone,2,Europe,Brussels,Ann_Admin,32-2-111111,9600,CM\n"
    "Host,240,Bonn_Net,Bonn,Hugo_Host,49-228-100000,9600,CM\n"
    ",5,Joes_BBS,Bonn,Joe_Sysop,49-228-123456,9600,CM\n"
    "Point,2,Own_Line,Bonn,Pete_Point,49-30-777777,2400\n"
    ",6,Beuel_Box,Bonn-Beuel,Bea_Beuel,49-2282-9999,14400,CM\n"
    ",7,London_Link,London,O'Brien_Smith,44-20-5555555,9600,CM\n"
    ",8,Long_Number,Bonn,Lou_Long,49-228-12345678901234,38400,CM\n";

// Cheap hours: all Sunday, Monday from 18 o'clock.
TariffZone Zone(const char* name, std::uint16_t low, std::uint16_t high) {
  // Unit lengths are tenths of a second, so 900 means 90 s. The low length applies in cheap hours
  // and the high one in dear hours. cheapHours is indexed by weekday, with Sunday as 0, and then
  // by hour.
  TariffZone zone;
  zone.name = name;
  zone.lowUnitLength = low;
  zone.highUnitLength = high;
  zone.cheapHours[0].fill(1);
  for (int hour = 18; hour < 24; ++hour) zone.cheapHours[1][hour] = 1;
  return zone;
}

// Holds the nodelist, the tariff and the context that joins them. The context is initialised
// before the constructor body fills the tariff and opens the nodelist, so it has to see later
// changes to both; the tests depend on that whenever they alter the tariff.
class CallCostTest : public ::testing::Test {
 protected:
  CallCostTest() {
    const CompiledNodelist compiled =
        CompileNodelist(ParseNodelistText(kNodelistText), 2);
    files.PutBytes("NL/NODEX.NDX", compiled.index);
    files.PutBytes("NL/NODEX.DAT", compiled.data);
    // OpenNodelist returns a run end on failure, so a false result means it opened.
    EXPECT_FALSE(OpenNodelist(files, console, "NL/", nodelist));
    tariff.unitCharge = 23;
    tariff.overlay = 5;
    tariff.zones = {Zone("CITY", 2400, 900), Zone("MINUTE", 600, 600),
                    Zone("BROKEN", 0, 900)};
    tariff.holidays = {{"NEWYEAR", 1, 1}, {"XMAS", 25, 12}};
    // The number beside a prefix counts zones from 1: 1 is CITY, 2 is MINUTE and 3 is BROKEN. The
    // order matters, since the first matching prefix wins.
    tariff.phoneTable = {{"49-228", 1}, {"49-2282", 2}, {"49-30", 2}, {"32-", 3}};
  }

  // Wednesday 18 December 2024, 10 o'clock: dear time.
  std::uint16_t Cost(std::uint16_t seconds, NodeAddress address, int day = 18,
                     int month = 12, int year = 2024, int hour = 10) {
    return CallCost(context, CallEnd{.seconds = seconds,
                                     .address = address,
                                     .day = day,
                                     .month = month,
                                     .year = year,
                                     .hour = hour});
  }

  FakeFileSystem files;
  FakeConsole console;
  Nodelist nodelist;
  TariffSettings tariff;
  // Must stay the last member: it is built from the tariff, nodelist and console, and members are
  // initialised in the order they are declared.
  CostContext context = MakeCostContext(tariff, 2, nodelist, console);
};

// The cost is the number of whole units plus one, times the charge. With the overlay of 5 s, 1850
// / 900 gives 2, so 3 units at 23 make 69.
TEST_F(CallCostTest, WorkedExample) {
  EXPECT_EQ(Cost(180, {2, 240, 5, 0}), 69);  // (180 + 5) * 10 / 900 = 2.06
  tariff.overlay = 0;
  EXPECT_EQ(Cost(180, {2, 240, 5, 0}), 69);  // exactly 2 units still costs 3
  EXPECT_EQ(console.text, "");
}

// Each started minute costs a unit, and reaching a full minute already starts the next, so 59 s
// cost 10 and 60 s cost 20. The longest call gives 655350 / 600 = 1092, hence 1093 units; its
// length in tenths no longer fits in 16 bits.
TEST_F(CallCostTest, UnitsOfOneMinute) {
  tariff.overlay = 0;
  tariff.unitCharge = 10;
  const struct {
    std::uint16_t seconds;
    std::uint16_t cost;
  } cases[] = {{0, 10}, {59, 10}, {60, 20}, {61, 20}, {119, 20}, {120, 30},
               {65535, 10930}};
  tariff.phoneTable = {{"49-2282", 2}};  // 600 tenths in every hour
  for (const auto& c : cases)
    EXPECT_EQ(Cost(c.seconds, {2, 240, 6, 0}), c.cost) << c.seconds << " s";
}

// The weekday and hour at which the call ended choose one unit length for the whole call, and a
// holiday makes a Wednesday morning cheap. Holidays carry no year, so 1 January matches in 2025
// too. Hour 24 is dear even on a Sunday, whose hours are otherwise all cheap.
TEST_F(CallCostTest, UnitLengthByTheEndOfTheCall) {
  tariff.overlay = 0;
  // 1000 s: 12 units at 90 s (dear), 5 units at 240 s (cheap).
  const struct {
    const char* when;
    int day, month, year, hour;
    std::uint16_t cost;
  } cases[] = {
      {"Wednesday 10 h", 18, 12, 2024, 10, 12 * 23},
      {"Sunday 10 h", 22, 12, 2024, 10, 5 * 23},
      {"Monday 17 h", 16, 12, 2024, 17, 12 * 23},
      {"Monday 18 h", 16, 12, 2024, 18, 5 * 23},
      {"Monday 23 h", 16, 12, 2024, 23, 5 * 23},
      {"Tuesday 0 h", 17, 12, 2024, 0, 12 * 23},
      {"holiday on a Wednesday, 10 h", 25, 12, 2024, 10, 5 * 23},
      {"holiday on a Wednesday, 1 January 2025", 1, 1, 2025, 10, 5 * 23},
      {"the same date without a holiday", 2, 1, 2025, 10, 12 * 23},
      {"an hour outside the day is dear", 22, 12, 2024, 24, 12 * 23},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cost(1000, {2, 240, 5, 0}, c.day, c.month, c.year, c.hour), c.cost)
        << c.when;
}

TEST_F(CallCostTest, PhoneTableAndBossNode) {
  tariff.overlay = 0;
  // 1000 s dear: zone 1 (90 s) 12 units, zone 2 (60 s) 17 units.
  const struct {
    NodeAddress address;
    std::uint16_t cost;
  } cases[] = {
      {{2, 240, 5, 0}, 12 * 23},  // 49-228-...
      {{2, 240, 6, 0}, 12 * 23},  // 49-2282-... takes the first entry, 49-228
      {{2, 240, 5, 1}, 12 * 23},  // a point not listed: its boss 2:240/5
      {{2, 240, 5, 2}, 17 * 23},  // a listed point has its own number, 49-30
      {{2, 2, 0, 0}, 17 * 23},    // 32-: the last entry, zone 3
  };
  // With its old dear length of 900, zone 3 would cost the same 12 units as zone 1, and the case
  // for the last entry could not tell them apart.
  tariff.zones[2] = Zone("BELGIUM", 600, 600);
  for (const auto& c : cases)
    EXPECT_EQ(Cost(1000, c.address), c.cost)
        << AddressText(c.address.zone, c.address.net, c.address.node, c.address.point);
  EXPECT_EQ(console.text, "");
}

// The own zone's default applies when the address has zone 2, whatever its net; other zones take
// the other default. Zone 258 would equal 2 if it were cut to a byte, and would then cost 12 units
// instead of 17.
TEST_F(CallCostTest, DefaultZonesForNodesNotInTheNodelist) {
  tariff.overlay = 0;
  tariff.defaultOwnZoneTariff = 1;    // 90 s dear: 12 units of 1000 s
  tariff.defaultOtherZoneTariff = 2;  // 60 s: 17 units
  const struct {
    NodeAddress address;
    std::uint16_t cost;
  } cases[] = {
      {{2, 240, 99, 0}, 12 * 23},
      {{2, 999, 1, 3}, 12 * 23},
      {{1, 240, 5, 0}, 17 * 23},
      {{258, 240, 5, 0}, 17 * 23},  // own zone 2 is compared as is, not mod 256
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cost(1000, c.address), c.cost)
        << AddressText(c.address.zone, c.address.net, c.address.node, c.address.point);
  EXPECT_EQ(console.text, "");
}

// Zone numbers 0 and 7 both name no zone here, so the call is charged a single unit of 23. At 90 s
// a unit, 600 s would have cost 7 units, which keeps the fallback distinct from a normal price.
TEST_F(CallCostTest, UnplacedNodesCostOneUnitWithAWarning) {
  tariff.defaultOtherZoneTariff = 7;  // more than the three zones
  const struct {
    const char* name;
    NodeAddress address;
    int hour;
    std::string warning;
  } cases[] = {
      {"found, no prefix matches", {2, 240, 7, 0}, 10,
       "Can't find entry in Phonetable of VAMO.CFG!\n"
       "Please check for 2:240/7.0\n"
       "Phonenumber : 44-20-5555555\n"
       "Sysop       : O'brien Smith\n"
       "\n"},
      {"not found, both defaults 0 in the own zone", {2, 240, 99, 4}, 10,
       "Can't find entry in Phonetable of VAMO.CFG!\n"
       "Please check for 2:240/99.4\n"
       "System was not found in the nodelist\n"},
      {"not found, default zone beyond the zone count", {3, 1, 1, 0}, 10,
       "Can't find entry in Phonetable of VAMO.CFG!\n"
       "Please check for 3:1/1.0\n"
       "System was not found in the nodelist\n"},
  };
  for (const auto& c : cases) {
    console.text.clear();
    EXPECT_EQ(Cost(600, c.address), 23) << c.name;
    EXPECT_EQ(console.text, c.warning) << c.name;
  }
}

// Each address is looked up in the nodelist once per run; the warning still
// comes with every call and names the node of that call, and after the scan
// one line counts every call the warning applied to.
TEST_F(CallCostTest, RepeatedCallsAreWarnedEachTimeWithTheirOwnNodeAndCounted) {
  const std::string london =
      "Can't find entry in Phonetable of VAMO.CFG!\n"
      "Please check for 2:240/7.0\n"
      "Phonenumber : 44-20-5555555\n"
      "Sysop       : O'brien Smith\n"
      "\n";
  const std::string missing =
      "Can't find entry in Phonetable of VAMO.CFG!\n"
      "Please check for 2:240/99.0\n"
      "System was not found in the nodelist\n";
  EXPECT_EQ(UnplacedCallsLine(context), std::nullopt) << "no warning yet";
  const struct {
    NodeAddress address;
    std::uint16_t cost;
    std::string warning;
  } calls[] = {
      {{2, 240, 7, 0}, 23, london},  {{2, 240, 5, 0}, 7 * 23, ""},
      {{2, 240, 7, 0}, 23, london},  {{2, 240, 99, 0}, 23, missing},
      {{2, 240, 8, 0}, 7 * 23, ""},  {{2, 240, 7, 0}, 23, london},
      {{2, 240, 99, 0}, 23, missing}, {{2, 240, 5, 0}, 7 * 23, ""},
  };
  for (const auto& c : calls) {
    const std::string what =
        AddressText(c.address.zone, c.address.net, c.address.node, c.address.point);
    console.text.clear();
    EXPECT_EQ(Cost(600, c.address), c.cost) << what;
    EXPECT_EQ(console.text, c.warning) << what;
  }
  EXPECT_EQ(UnplacedCallsLine(context),
            "The Phonetable warning applied to 5 calls of 2 systems; each such call is charged "
            "one unit");
}

// A tariff without its unit charge prices every call at 0.00: said once,
// at the first call. A unit charge of 0 written in the file is meant. A
// binkd system's tariff without IPZONE prices nothing on purpose; with one
// it misses its unit charge as any other.
TEST_F(CallCostTest, AMissingUnitChargeIsSaidOnce) {
  const std::string said = "VAMO.CFG has no UNITCHARGE line - every call costs 0.00\n";
  const struct {
    bool given;
    std::string binkd;
    std::uint8_t ipZone;
    std::string errors;
  } cases[] = {{false, "", 0, said},
               {true, "", 0, ""},
               {false, "binkd.cfg", 0, ""},
               {false, "binkd.cfg", 2, said}};
  for (const auto& c : cases) {
    tariff.unitCharge = 0;
    tariff.unitChargeGiven = c.given;
    tariff.binkdConfigPath = c.binkd;
    tariff.internetZoneTariff = c.ipZone;
    CostContext fresh = MakeCostContext(tariff, 2, nodelist, console);
    console.text.clear();
    for (int call = 0; call < 3; ++call)
      EXPECT_EQ(CallCost(fresh, {.seconds = 180, .address = {2, 240, 5, 0}, .day = 18,
                                 .month = 12, .year = 2024, .hour = 10}),
                0);
    EXPECT_EQ(console.text, c.errors) << c.given << c.binkd << int{c.ipZone};
  }
}

// binkd's sessions go over the Internet: the nodelist's phone number, the
// phone table and the default zones price none of them. Without IPZONE they
// cost nothing; with it, every session is priced in that zone by its length
// and the hour it ended, whichever node it was with.
TEST_F(CallCostTest, BinkdSessionsArePricedInTheirZoneOrCostNothing) {
  tariff.binkdConfigPath = "/etc/binkd/binkd.cfg";
  tariff.defaultOwnZoneTariff = 1;
  tariff.defaultOtherZoneTariff = 1;
  const NodeAddress nodes[] = {{2, 240, 5, 0}, {2, 2426, 1510, 0}, {0, 0, 0, 0}, {3, 640, 105, 0}};
  const struct {
    std::uint8_t ipZone;
    std::uint16_t seconds;
    int day;  // of December 2024: the 18th a Wednesday, the 22nd a Sunday
    std::uint16_t cost;
  } cases[] = {
      {0, 180, 18, 0},
      {0, 7200, 22, 0},
      {2, 55, 18, 46},   // MINUTE, 600: (55 + 5) * 10 / 600 = 1, and one more
      {2, 180, 18, 92},  // 3.08: 4 units
      {1, 180, 18, 69},  // CITY, dear 900: 2.06, 3 units
      {1, 180, 22, 23},  // CITY, cheap all Sunday 2400: 0.77, 1 unit
      {3, 180, 22, 23},  // BROKEN has no cheap unit length: one unit
  };
  for (const auto& c : cases) {
    tariff.internetZoneTariff = c.ipZone;
    for (const NodeAddress& node : nodes)
      EXPECT_EQ(Cost(c.seconds, node, c.day, 12, 2024, 10), c.cost)
          << int{c.ipZone} << ": " << c.seconds << " s on the " << c.day << "th with "
          << AddressText(node.zone, node.net, node.node, node.point);
  }
  EXPECT_EQ(console.text, "");
}

// Both calls cost 23, but for different reasons. The dear one is 650 / 900 = 0 whole units plus
// one; the cheap one has a length of 0, which cannot be divided by, so it takes the one-unit
// fallback and its warning.
TEST_F(CallCostTest, AZeroUnitLengthCannotBeApplied) {
  tariff.phoneTable = {{"", 3}};  // an empty prefix matches every number
  EXPECT_EQ(Cost(60, {2, 240, 5, 0}), 23) << "dear: 900";
  console.text.clear();
  EXPECT_EQ(Cost(60, {2, 240, 5, 0}, 22, 12, 2024, 10), 23) << "cheap: 0";
  EXPECT_EQ(console.text,
            "Can't find entry in Phonetable of VAMO.CFG!\n"
            "Please check for 2:240/5.0\n"
            "Phonenumber : 49-228-123456\n"
            "Sysop       : Joe Sysop\n"
            "\n");
}

// Only the third entry matches 44-20-5555555, so a search that stopped one entry early would
// charge one unit and warn.
TEST_F(CallCostTest, TheLastPhoneEntryCounts) {
  tariff.overlay = 0;
  tariff.phoneTable = {{"1-", 1}, {"33-", 1}, {"44-", 2}};
  EXPECT_EQ(Cost(1000, {2, 240, 7, 0}), 17 * 23);
  EXPECT_EQ(console.text, "");
}

// The product is formed in more than 16 bits and then cut: 2 units at 60000 make 120000, of which
// 54464 remains. The second call has 655350 / 900 = 728 whole units, so 729 are charged.
TEST_F(CallCostTest, CostKeepsItsLow16Bits) {
  tariff.unitCharge = 60000;
  tariff.overlay = 0;
  EXPECT_EQ(Cost(100, {2, 240, 5, 0}), (2 * 60000) & 0xFFFF);
  tariff.unitCharge = 65535;
  EXPECT_EQ(Cost(65535, {2, 240, 5, 0}), (std::uint64_t{729} * 65535) & 0xFFFF);
}

// The index cut short under a running scan: the run ends with 1, said once
// (also under --quiet, which keeps the error lines).
TEST_F(CallCostTest, AnUnreadableIndexEndsTheRun) {
  ASSERT_FALSE(OpenNodelist(files, console, "NL/", nodelist));
  files.files["NL/NODEX.NDX"].bytes.resize(600);  // the root block is cut off
  EXPECT_EQ(Cost(600, {2, 240, 5, 0}), 0);
  ASSERT_TRUE(context.end);
  EXPECT_EQ(context.end->exitCode, 1);
  EXPECT_EQ(Cost(600, {2, 240, 6, 0}), 0);
  EXPECT_EQ(console.text, "Can't read the Version 7 nodelist index (NODEX.NDX): damaged or cut short\n");
}

// Texts come out in capitals with spaces for underscores, and the phone number is cut to 15
// characters. The same summary is reused for each lookup, so a changed baud rate shows that it was
// refilled.
TEST_F(CallCostTest, LookUpNodeFillsTheSummary) {
  NodeSummary summary;
  ASSERT_TRUE(LookUpNode(nodelist, tariff, {2, 240, 8, 0}, summary).found);
  EXPECT_EQ(summary.phoneNumber, "49-228-12345678");
  EXPECT_EQ(summary.systemName, "LONG NUMBER");
  EXPECT_EQ(summary.sysopName, "LOU LONG");
  EXPECT_EQ(summary.location, "BONN");
  EXPECT_EQ(summary.baudRate, 38400);
  EXPECT_EQ(summary.tariffZone, 1);

  const NodeLookup missing = LookUpNode(nodelist, tariff, {2, 240, 9, 0}, summary);
  EXPECT_FALSE(missing.found);
  // A node that is not listed is an ordinary answer; end is reserved for a lookup that must stop
  // the run.
  EXPECT_FALSE(missing.end);
  EXPECT_EQ(summary.sysopName, "LOU LONG") << "keeps the last node found";

  ASSERT_TRUE(LookUpNode(nodelist, tariff, {2, 240, 6, 0}, summary).found);
  EXPECT_EQ(summary.baudRate, 14400);
  ASSERT_TRUE(LookUpNode(nodelist, tariff, {2, 240, 5, 0}, summary).found);
  EXPECT_EQ(summary.baudRate, 9600) << "baud-rate byte 32";
}

// PriceBy wraps the context in the callable type that a log scan takes as its price argument.
// Warnings still go to the context's console.
TEST_F(CallCostTest, PriceByPricesWithTheContext) {
  const PriceCall price = PriceBy(context);
  EXPECT_EQ(price({.seconds = 180, .address = {2, 240, 5, 0}, .day = 18,
                   .month = 12, .year = 2024, .hour = 10}), 69);
  EXPECT_EQ(price({.seconds = 600, .address = {2, 240, 99, 0}, .day = 18,
                   .month = 12, .year = 2024, .hour = 10}), 23);
  EXPECT_NE(console.text.find("System was not found in the nodelist"), std::string::npos);
}

// Day and month must come from the same entry: 25 May and 1 December each mix two holidays and
// match neither.
TEST(IsHoliday, DayAndMonthBothMatch) {
  TariffSettings tariff;
  tariff.holidays = {{"XMAS", 25, 12}, {"MAYDAY", 1, 5}};
  const struct {
    int day, month;
    bool holiday;
  } cases[] = {{25, 12, true}, {1, 5, true}, {12, 25, false}, {25, 5, false},
               {1, 12, false}};
  for (const auto& c : cases)
    EXPECT_EQ(IsHoliday(tariff, c.day, c.month), c.holiday) << c.day << "." << c.month;
  EXPECT_FALSE(IsHoliday(TariffSettings{}, 25, 12));
}

}  // namespace
}  // namespace vamo
