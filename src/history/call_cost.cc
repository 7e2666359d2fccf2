#include "history/call_cost.h"

#include "history/calendar.h"
#include "nodelist/name_case.h"

namespace vamo {
namespace {

std::uint8_t PhoneTariffZone(const TariffSettings& tariff,
                             const std::string& phoneNumber) {
  for (const PhonePrefixEntry& entry : tariff.phoneTable)
    if (phoneNumber.starts_with(entry.prefix)) return entry.zone;
  return 0;
}

constexpr std::size_t kSummaryPhoneLength = 15;

void Fill(NodeSummary& summary, const NodeInfo& info) {
  summary.phoneNumber.assign(info.phoneNumber, 0, kSummaryPhoneLength);
  summary.systemName.assign(info.systemName, 0, 25);
  summary.sysopName.assign(info.sysopName, 0, 25);
  summary.location.assign(info.location, 0, 20);
  summary.baudRate = static_cast<std::uint16_t>(info.baudByte * 300u);
}

// Length of one charge unit in tenths of a second, by the date and hour at
// which the call ended.
std::uint16_t UnitLength(CostContext& context, const TariffZone& zone, int day, int month,
                         int year, int hour) {
  CostContext::PricedDate& date = context.lastDate;
  if (date.day != day || date.month != month || date.year != year || date.day == 0) {
    date = {day, month, year, IsHoliday(context.tariff, day, month), Weekday(day, month, year)};
  }
  if (date.holiday) return zone.lowUnitLength;
  const int weekday = date.weekday;
  const bool cheap = weekday >= 0 && weekday < 7 && hour >= 0 && hour < 24 &&
                     zone.cheapHours[weekday][hour] == 1;
  return cheap ? zone.lowUnitLength : zone.highUnitLength;
}

// The record of zone:net/node.point, or else for a point its boss node's.
NodeOffsetResult FindNodeOrBoss(Nodelist& nodelist, const NodeAddress& address) {
  const NodeOffsetResult result = FindNodeOffset(nodelist, address);
  if (result.end || result.offset != kNodeNotFound || address.point == 0)
    return result;
  return FindNodeOffset(nodelist, {address.zone, address.net, address.node, 0});
}

// False, and summary as it was, when the record cannot be read.
bool FillSummary(Nodelist& nodelist, const TariffSettings& tariff,
                 std::int32_t offset, NodeSummary& summary) {
  const std::optional<NodeInfo> info = ReadNodeInfo(nodelist, offset);
  if (!info) return false;
  Fill(summary, *info);
  summary.tariffZone = PhoneTariffZone(tariff, summary.phoneNumber);
  return true;
}

// Where the tariff places the node, from the memo or else from the
// nodelist. A lookup of the nodelist leaves the node's values in the
// summary. Nullopt when the index cannot be read.
std::optional<RememberedNode> Place(CostContext& context,
                                    const NodeAddress& address) {
  if (const std::optional<RememberedNode> known = context.memo.Find(address))
    return known;
  const NodeOffsetResult result = FindNodeOrBoss(context.nodelist, address);
  if (result.end) {
    context.end = result.end;
    WriteErrorLine(context.console, std::string("Can't read the Version 7 nodelist index (") +
                                        kNodelistIndexName + "): damaged or cut short");
    return std::nullopt;
  }
  // Only the phone number places a node; the rest of its record is read
  // when a warning shows it.
  RememberedNode node;
  if (result.offset != kNodeNotFound) {
    if (const auto phone = ReadNodePhone(context.nodelist, result.offset, kSummaryPhoneLength))
      node = {result.offset, PhoneTariffZone(context.tariff, *phone)};
  }
  context.memo.Remember(address, node);
  return node;
}

std::uint64_t NodeKey(const NodeAddress& a) {
  return std::uint64_t{a.zone} << 48 | std::uint64_t{a.net} << 32 | std::uint64_t{a.node} << 16 |
         a.point;
}

void WarnUnplaced(CostContext& context, const NodeAddress& address,
                  const RememberedNode& node, bool found) {
  // The warning comes with every such call, as sysops' scripts expect; one
  // mistake in VAMO.CFG can make hundreds of them, so after the scan one line
  // sums them up.
  ++context.unplacedCalls;
  context.warnedNodes.insert(NodeKey(address));
  // A node taken from the memo has its values read again only now.
  if (found && context.summaryOffset != node.offset &&
      FillSummary(context.nodelist, context.tariff, node.offset, context.summary))
    context.summaryOffset = node.offset;
  Console& console = context.console;
  WriteErrorLine(console, "Can't find entry in Phonetable of VAMO.CFG!");
  WriteErrorLine(console, "Please check for " + AddressText(address.zone, address.net,
                                                        address.node, address.point));
  if (!found) {
    WriteErrorLine(console, "System was not found in the nodelist");
    return;
  }
  WriteErrorLine(console, "Phonenumber : " + context.summary.phoneNumber);
  WriteErrorLine(console, "Sysop       : " + ProperCase(context.summary.sysopName));
  WriteErrorLine(console, "");
}

}  // namespace

NodeLookup LookUpNode(Nodelist& nodelist, const TariffSettings& tariff,
                      const NodeAddress& address, NodeSummary& summary) {
  const NodeOffsetResult result = FindNodeOrBoss(nodelist, address);
  if (result.end) return {false, result.end};
  if (result.offset == kNodeNotFound) return {};
  return {FillSummary(nodelist, tariff, result.offset, summary), std::nullopt};
}

bool IsHoliday(const TariffSettings& tariff, int day, int month) {
  for (const HolidayEntry& holiday : tariff.holidays)
    if (holiday.day == day && holiday.month == month) return true;
  return false;
}

CostContext MakeCostContext(const TariffSettings& tariff, std::uint8_t ownZone,
                            Nodelist& nodelist, Console& console) {
  return CostContext{.tariff = tariff,
                     .ownZone = ownZone,
                     .nodelist = nodelist,
                     .console = console,
                     .summary = {},
                     .end = std::nullopt,
                     .summaryOffset = kNodeNotFound,
                     .memo = {},
                     .lastDate = {}};
}

std::uint16_t CallCost(CostContext& context, const CallEnd& call) {
  if (context.end) return 0;
  const NodeAddress& address = call.address;
  const TariffSettings& tariff = context.tariff;
  const bool internetSessions = !tariff.binkdConfigPath.empty();
  // A binkd system's VAMO.CFG without IPZONE means its sessions cost
  // nothing: only a tariff that prices something misses its unit charge.
  const bool pricesSomething = !internetSessions || tariff.internetZoneTariff != 0;
  if (tariff.unitCharge == 0 && !tariff.unitChargeGiven && pricesSomething &&
      !context.saidNoUnitCharge) {
    WriteErrorLine(context.console, "VAMO.CFG has no UNITCHARGE line - every call costs 0.00");
    context.saidNoUnitCharge = true;
  }
  std::uint8_t tariffZone = 0;
  std::optional<RememberedNode> node;
  if (internetSessions) {
    tariffZone = tariff.internetZoneTariff;
    if (tariffZone == 0) return 0;
  } else {
    node = Place(context, address);
    if (!node) return 0;
    if (node->offset >= 0)
      tariffZone = node->tariffZone;
    else if (unsigned{address.zone} == unsigned{context.ownZone})
      tariffZone = tariff.defaultOwnZoneTariff;
    else
      tariffZone = tariff.defaultOtherZoneTariff;
  }

  std::uint16_t unitLength = 0;
  if (tariffZone != 0 && tariffZone <= tariff.zones.size())
    unitLength = UnitLength(context, tariff.zones[tariffZone - 1], call.day, call.month,
                            call.year, call.hour);
  if (unitLength == 0) {
    if (internetSessions) return tariff.unitCharge;
    WarnUnplaced(context, address, *node, node->offset >= 0);
    return tariff.unitCharge;
  }
  // Every started unit counts, and one more falls due at the very moment a
  // unit runs out, so an exact multiple of the unit length counts one unit
  // more.
  // Two 16-bit numbers, times ten, fit in 32 bits: every call is priced by
  // a division of 32 bits, which takes half as long as one of 64.
  const std::uint32_t tenths = (std::uint32_t{call.seconds} + tariff.overlay) * 10u;
  const std::uint64_t units = tenths / unitLength + 1;
  return static_cast<std::uint16_t>(units * tariff.unitCharge);
}

std::optional<std::string> UnplacedCallsLine(const CostContext& context) {
  if (context.unplacedCalls == 0) return std::nullopt;
  const std::size_t nodes = context.warnedNodes.size();
  return "The Phonetable warning applied to " + std::to_string(context.unplacedCalls) +
         (context.unplacedCalls == 1 ? " call" : " calls") + " of " + std::to_string(nodes) +
         (nodes == 1 ? " system" : " systems") +
         "; each such call is charged one unit";
}

PriceCall PriceBy(CostContext& context) {
  return [&context](const CallEnd& call) { return CallCost(context, call); };
}

}  // namespace vamo
