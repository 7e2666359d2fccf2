// A year's scan prices every call through the memo of addresses, the date of
// the last call and the phone number read alone. Here a log of calls spread
// over all nodes of a nodelist is scanned, and every record's cost is
// checked against a plain look at the nodelist: a search of its parsed text
// for the node (or the point's boss) and its phone number, and the cost of
// one call priced by a context that has priced nothing before.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/packed_date_time.h"
#include "history/call_cost.h"
#include "scan/status_log_scanner.h"
#include "lib/nodelist_compiler.h"
#include "lib/nodelist_generator.h"
#include "lib/status_log_generator.h"
#include "support/fake_os.h"
#include "support/status_log_scan_harness.h"

namespace vamo {
namespace {

std::string LogText(const std::vector<NodelistEntry>& entries, const StatusLogPlan& plan) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&bytes, &size);
  EXPECT_TRUE(WriteStatusLog(entries, plan, out));
  std::fclose(out);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

// Zone 1 for the Bonn area, zone 2 for the rest of Germany; every other
// country has no entry, so its nodes cost one unit with a warning.
TariffSettings GermanTariff() {
  TariffSettings tariff;
  tariff.unitCharge = 23;
  tariff.overlay = 5;
  tariff.defaultOwnZoneTariff = 2;
  TariffZone city{.name = "CITY", .lowUnitLength = 2400, .highUnitLength = 900};
  TariffZone far{.name = "FAR", .lowUnitLength = 600, .highUnitLength = 210};
  for (TariffZone* zone : {&city, &far}) {
    zone->cheapHours[0].fill(1);
    for (int hour = 18; hour < 24; ++hour) zone->cheapHours[3][hour] = 1;
  }
  tariff.zones = {city, far};
  tariff.holidays = {{"XMAS", 25, 12}, {"DAY", 3, 10}};
  tariff.phoneTable = {{"49-228", 1}, {"49-22", 2}, {"49-", 2}};
  return tariff;
}

// The warnings of unplaced calls, one a text, in order of their text.
std::vector<std::string> Warnings(const std::string& errors) {
  constexpr std::string_view kFirst = "Can't find entry";
  std::vector<std::string> warnings;
  for (std::size_t at = errors.find(kFirst); at != std::string::npos;) {
    const std::size_t next = errors.find(kFirst, at + 1);
    warnings.push_back(errors.substr(at, next == std::string::npos ? next : next - at));
    at = next;
  }
  std::sort(warnings.begin(), warnings.end());
  return warnings;
}

// The phone number of address in the nodelist text, or of its boss node
// for a point; empty when neither is listed.
std::string PlainPhone(const std::vector<NodelistEntry>& entries, NodeAddress address) {
  for (int round = 0; round < 2; ++round) {
    for (const NodelistEntry& entry : entries)
      if (entry.address == address) return entry.phoneNumber.substr(0, 15);
    address.point = 0;
  }
  return "";
}

TEST(ScanPricing, EveryCallOfAnAllNodesLogCostsWhatAPlainLookUpGives) {
  const std::vector<NodelistEntry> entries =
      ParseNodelistText(GenerateNodelistText(1500, 11));
  const CompiledNodelist compiled = CompileNodelist(entries, 20);
  testing::ScanHarness harness;  // today is 15 Dec 1993
  testing::FakeOs& fake = harness.fake;
  fake.files.PutBytes("/nl/NODEX.NDX", compiled.index);
  fake.files.PutBytes("/nl/NODEX.DAT", compiled.data);
  const TariffSettings tariff = GermanTariff();

  StatusLogPlan plan;
  plan.calls = 6000;
  plan.days = 360;
  plan.lastYear = 1993;
  plan.lastMonth = 12;
  plan.lastDay = 14;
  harness.SetLogText(LogText(entries, plan));
  const ScanSettings& settings = harness.settings;

  Nodelist nodelist;
  ASSERT_FALSE(OpenNodelist(fake.files, fake.console, "/nl/", nodelist));
  CostContext cost = MakeCostContext(tariff, 2, nodelist, fake.console);
  ASSERT_FALSE(ScanStatusLog(fake.os, settings, PriceBy(cost), nullptr));
  ASSERT_FALSE(cost.end);
  const std::string scanSaid = fake.console.errors;

  // Each call again, each time by a context that has priced nothing.
  testing::FakeConsole plainConsole;
  Nodelist plainNodelist;
  ASSERT_FALSE(OpenNodelist(fake.files, plainConsole, "/nl/", plainNodelist));
  std::map<std::string, int> byPhone;
  std::size_t calls = 0;
  for (const std::string& path : {settings.outboundPath, settings.inboundPath}) {
    const std::vector<std::uint8_t> bytes = fake.files.Bytes(path);
    ASSERT_EQ(bytes.size() % kCallRecordSize, 0u);
    for (std::size_t at = 0; at < bytes.size(); at += kCallRecordSize, ++calls) {
      const CallRecord record =
          DecodeCallRecord(std::span<const std::uint8_t, kCallRecordSize>(&bytes[at], kCallRecordSize));
      const NodeAddress address{static_cast<std::uint16_t>(record.zone),
                                static_cast<std::uint16_t>(record.net),
                                static_cast<std::uint16_t>(record.node),
                                static_cast<std::uint16_t>(record.point)};
      const DateTimeFields end = UnpackDateTime(record.endTime);
      CostContext fresh = MakeCostContext(tariff, 2, plainNodelist, plainConsole);
      const CallEnd call{.seconds = record.seconds, .address = address, .day = end.day,
                         .month = end.month, .year = end.year, .hour = end.hour};
      ASSERT_EQ(record.cost, CallCost(fresh, call)) << AddressText(address.zone, address.net,
                                                                  address.node, address.point);
      // The node a plain search finds, placed by its phone number.
      NodeSummary summary;
      const std::string phone = PlainPhone(entries, address);
      ASSERT_EQ(LookUpNode(plainNodelist, tariff, address, summary).found, !phone.empty());
      if (!phone.empty()) {
        EXPECT_EQ(summary.phoneNumber, phone);
        ++byPhone[phone.substr(0, 6)];
      }
    }
  }
  // The same warnings, with the same nodes' values, whatever the order the
  // calls were priced in: one at every such call, and every call counted.
  const std::vector<std::string> plain = Warnings(plainConsole.errors);
  std::vector<std::string> plainOnce = plain;
  plainOnce.erase(std::unique(plainOnce.begin(), plainOnce.end()), plainOnce.end());
  EXPECT_EQ(Warnings(scanSaid), plain);
  EXPECT_EQ(cost.unplacedCalls, plain.size());
  EXPECT_GT(plain.size(), plainOnce.size()) << "some node is called more than once";
  EXPECT_GT(calls, 5000u);
  EXPECT_GT(byPhone.size(), 10u);  // calls with many parts of the world
  EXPECT_NE(scanSaid.find("Please check for"), std::string::npos);
}

}  // namespace
}  // namespace vamo
