/*
 * Turns the gathered figures into the text of one HTML page. RenderPage writes the head, the notes
 * and the footer, and between them joins sections that are each built by a function returning its
 * own HTML. The chart sections lay out columns for the whole stretch of time, sum the records into
 * them, and where the unit varies pick it from the largest column before dividing. Tables are
 * filled from the records themselves, so they keep the figures that a chart groups or scales.
 * Apart from the totals, a section without data returns an Empty block at once, because its later
 * code relies on having some.
 */
#include "export/html_page.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "export/html_text.h"
#include "export/page_blocks.h"
#include "export/page_columns.h"
#include "export/page_style.h"
#include "export/svg_chart.h"
#include "frame/report_fields.h"
#include "frame/text_format.h"
#include "nodelist/name_case.h"

namespace vamo {
namespace {

// A period longer than this (a damaged date far off) lists its days and
// months with calls only, instead of every day in between.
constexpr std::int64_t kMostColumns = 4000;

std::string AddressOf(const NodeAddress& address) {
  return AddressText(address.zone, address.net, address.node, address.point);
}

// The unit a chart of byte figures is drawn in.
struct ByteUnit {
  // Bytes in one unit, in powers of ten: 2500000 bytes divided by 1e6 are drawn as 2.5 MB.
  double size;
  const char* name;
};
// The argument is the largest column of the chart, so that one unit serves all its series. A chart
// of nothing but zeros gets kB, which keeps the divisor away from zero.
ByteUnit ByteUnitFor(double max) {
  if (max >= 1e9) return {1e9, "GB"};
  if (max >= 1e6) return {1e6, "MB"};
  return {1e3, "kB"};
}

// Times are drawn in hours when a column reaches five hours, else minutes.
struct TimeUnit {
  // Seconds in one unit; the series are divided by it before they are drawn.
  double size;
  const char* name;
  // The unit written out for headings and sentences, where name is the short form for the axis.
  const char* word;
};
// The limit is 18000 seconds and belongs to the hours: a largest column of 18000 is drawn as 5 h,
// one of 17940 as 299 min.
TimeUnit TimeUnitFor(double maxSeconds) {
  if (maxSeconds >= 5 * 3600) return {3600, "h", "hours"};
  return {60, "min", "minutes"};
}

// The columns of a chart over days or months: every one from the first key
// to the last, also those without a record, unless there would be too many.
template <typename Map, typename Next, typename Span>
std::vector<typename Map::key_type> Columns(const Map& map, Next next, Span span) {
  // Next gives the key after a key, and span gives the number of columns from first to last with
  // both ends counted. A span of 0 is how the callers say that the keys can't be counted through;
  // such a map, like one whose span is above kMostColumns, gets a column just for each key it
  // holds, in the order of the map.
  std::vector<typename Map::key_type> keys;
  if (map.empty()) return keys;
  const auto first = map.begin()->first, last = map.rbegin()->first;
  const std::int64_t wanted = span(first, last);
  if (wanted <= 0 || wanted > kMostColumns) {
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
  }
  // The loop counts columns instead of comparing keys with the last one. Next also runs once
  // beyond the last key, and a day key at the end of the packed range stays where it is, so a test
  // for "not past the last" would not end there.
  for (auto key = first; keys.size() < static_cast<std::size_t>(wanted); key = next(key))
    keys.push_back(key);
  return keys;
}

// The step to the next day goes through the calendar and not through the key's bits, so month ends
// and leap years come out right: 28 February 2026 is followed by 1 March.
template <typename Map>
std::vector<PackedDateTime> DayColumns(const Map& map) {
  return Columns(
      map, [](PackedDateTime key) { return DayKeyOf(SysDaysOf(key) + std::chrono::days(1)); },
      [](PackedDateTime first, PackedDateTime last) -> std::int64_t {
        // A damaged key that is no real date has no distance to another; 0 makes Columns fall back
        // to the keys present.
        if (!ValidDay(first) || !ValidDay(last)) return 0;
        // Both ends count: 1 March to 4 March is a difference of 3 and needs 4 columns.
        return (SysDaysOf(last) - SysDaysOf(first)).count() + 1;
      });
}

// The months from the first to the last, as day keys of their first days.
std::vector<PackedDateTime> MonthColumns(const std::map<std::uint32_t, CallsAndTime>& months) {
  // A month key is the upper part of a packed date, the year above the low four bits and the
  // month, 1 to 12, in them. Adding 1 is enough within a year, but December has to carry into the
  // year: year field 45 with month 12 is 732, and 720 + 16 + 1 = 737 is year field 46 with month
  // 1.
  const std::vector<std::uint32_t> keys = Columns(
      months,
      [](std::uint32_t key) { return (key & 15) == 12 ? (key & ~15u) + 16 + 1 : key + 1; },
      [](std::uint32_t first, std::uint32_t last) -> std::int64_t {
        // Months on one running scale, since the keys themselves jump at each new year. Month 11
        // of year field 45 is 551 and month 2 of 46 is 554, so the span is 4 columns.
        const auto month = [](std::uint32_t key) { return std::int64_t{key >> 4} * 12 + (key & 15); };
        // The four bits can also hold 0 and 13 to 15, from which the step to the next month would
        // not run through the calendar. Returning 0 keeps to the months on record.
        if ((first & 15) < 1 || (first & 15) > 12 || (last & 15) < 1 || (last & 15) > 12) return 0;
        return month(last) - month(first) + 1;
      });
  std::vector<PackedDateTime> days;
  // Shifting the month key back up by 21 bits and setting the day field at bit 16 to 1 gives the
  // key of the first of the month. MonthlySection undoes it with >> 21.
  for (std::uint32_t key : keys) days.push_back(key << 21 | 1u << 16);
  return days;
}

// Shows each figure twice: as cards that set both directions side by side, then as one table for
// each direction with averages. It has no early return, so without a call the cards show zeros and
// dashes.
std::string TotalsSection(const PageFigures& figures, const PageText& text) {
  const CallSummary& out = figures.outbound.summary;
  const CallSummary& in = figures.inbound.summary;
  std::string html = "<section id=\"totals\"><h2>Totals</h2><div class=\"cards\">";
  // Label and values are escaped here, so callers pass plain text. outName and inName go in as
  // they are and have to be fixed words without markup.
  const auto card = [&](const std::string& label, const std::string& outbound,
                        const std::string& inbound, const char* outName = "out",
                        const char* inName = "in") {
    html += "<div class=\"card\"><span>" + Escaped(label) + "</span><b>" + Escaped(outbound) +
            " <small>" + outName + "</small></b><b>" + Escaped(inbound) + " <small>" + inName +
            "</small></b></div>";
  };
  card("Calls", Count(out.totals.calls), Count(in.totals.calls));
  card("Connect time", Duration(out.totals.connectSeconds), Duration(in.totals.connectSeconds));
  card("Bytes", Bytes(out.totals.TransferSum()), Bytes(in.totals.TransferSum()));
  // This card splits by received and sent instead of by direction, so each of its figures adds
  // both directions. The first operand is widened so that the sum is made in 64 bits.
  card("Files", Count(std::uint64_t{out.totals.filesReceived} + in.totals.filesReceived),
       Count(std::uint64_t{out.totals.filesSent} + in.totals.filesSent), "received", "sent");
  card("Cost", Money(out.totals.costs, text.currency), Money(in.totals.costs, text.currency));
  // Without a call there is no first and last day to count between, so a dash stands for the
  // number; the two stamps below are treated the same way.
  const auto days = [](const CallSummary& summary) {
    return summary.totals.calls == 0 ? std::string("-") : Count(static_cast<std::uint64_t>(summary.Days()));
  };
  card("Days covered", days(out), days(in));
  const auto when = [](const CallSummary& summary, PackedDateTime stamp) {
    return summary.totals.calls == 0 ? std::string("-") : IsoDateTime(stamp);
  };
  card("First call", when(out, out.first), when(in, in.first));
  card("Last call", when(out, out.last), when(in, in.last));
  html += "</div><div class=\"pair\">";

  // The summary report's block for each direction, figure by figure.
  for (const auto& [name, summary] : {std::pair{"Outgoing", &out}, std::pair{"Incoming", &in}}) {
    const CallSummary& s = *summary;
    Table table(std::string(name) + " calls", {"", "summary", "per call", "per day"});
    // Averages mean nothing without a call, so the table ends after one row. Because of the
    // continue, its HTML has to be added here as well as at the end of the loop.
    if (s.totals.calls == 0) {
      table.Row({"Records", "0", "", ""});
      html += table.Done();
      continue;
    }
    const TrafficTotals& t = s.totals;
    table.Row({"Records", Count(t.calls), "", ""});
    table.Row({"Days", Count(static_cast<std::uint64_t>(s.Days())), "", ""});
    // This figure is an average per day by nature, so it fills the last column alone.
    table.Row({"Average calls per day", "", "", Decimal(s.CallsPerDay())});
    table.Row({"Received bytes", Bytes(t.bytesReceived), Bytes(s.PerCall(t.bytesReceived)),
               Bytes(s.PerDay(t.bytesReceived))});
    table.Row({"Transmitted bytes", Bytes(t.bytesSent), Bytes(s.PerCall(t.bytesSent)),
               Bytes(s.PerDay(t.bytesSent))});
    table.Row({"Transfer sum", Bytes(t.TransferSum()), Bytes(s.PerCall(t.TransferSum())),
               Bytes(s.PerDay(t.TransferSum()))});
    table.Row({"Connect time", Duration(t.connectSeconds), Duration(s.PerCall(t.connectSeconds)),
               Duration(s.PerDay(t.connectSeconds))});
    table.Row({"Costs", Money(t.costs, text.currency), Money(s.PerCall(t.costs), text.currency),
               Money(s.PerDay(t.costs), text.currency)});
    table.Row({"Files received", Count(t.filesReceived), "", ""});
    table.Row({"Files sent", Count(t.filesSent), "", ""});
    table.Row({"First call", IsoDateTime(s.first), "", ""});
    table.Row({"Last call", IsoDateTime(s.last), "", ""});
    html += table.Done();
  }
  return html + "</div></section>";
}

// A chart's columns over the days given and its labels.
ColumnChart TimeChart(std::string id, std::string title, std::string summary,
                      const TimeColumns& columns, std::vector<ChartSeries> series,
                      std::string unit, double minStep = 0) {
  // Labels and the first major label come from the same TimeColumns by which the series were
  // summed, so a series needs one value for each entry of columns.starts. A minStep of 1, as for
  // calls, suits counts that have no fractions.
  return ColumnChart{std::move(id), std::move(title), std::move(summary), columns.labels,
                     std::move(series), AxisNumber, minStep, std::move(unit),
                     columns.firstMajorLabel};
}

std::string DailySections(const PageFigures& figures) {
  // Has to come before the layout: without days the later days.front() and days.back() would read
  // from an empty vector.
  if (figures.days.empty())
    return Empty("Calls per day", "No call in this period.");
  const std::vector<PackedDateTime> days = DayColumns(figures.days);
  const TimeColumns columns = ColumnsOfDays(days);
  // There can be fewer columns than days, since ColumnsOfDays may put several days into one; the
  // value vectors are sized by columns and not by days.
  const std::size_t count = columns.starts.size();
  ChartSeries callsOut{"o", std::vector<double>(count)}, callsIn{"i", std::vector<double>(count)};
  ChartSeries timeOut{"o", std::vector<double>(count)}, timeIn{"i", std::vector<double>(count)};
  PackedDateTime busiest = 0;
  std::uint64_t busiestCalls = 0;
  for (std::size_t d = 0; d < days.size(); ++d) {
    const auto found = figures.days.find(days[d]);
    // A day without a record adds nothing, and its column keeps the zero it started with.
    if (found == figures.days.end()) continue;
    const CallsAndTime& entry = found->second;
    // columnOfDay runs parallel to days, so d has to be the index in that vector. The values are
    // added and not assigned because other days may share the column.
    const std::size_t c = columns.columnOfDay[d];
    callsOut.values[c] += entry.outboundCalls;
    callsIn.values[c] += entry.inboundCalls;
    timeOut.values[c] += static_cast<double>(entry.outboundSeconds);
    timeIn.values[c] += static_cast<double>(entry.inboundSeconds);
    const std::uint64_t calls = std::uint64_t{entry.outboundCalls} + entry.inboundCalls;
    // The busiest day is looked for among single days even when a column holds several. With the
    // strict comparison the earliest of equal days wins.
    if (calls > busiestCalls) {
      busiestCalls = calls;
      busiest = days[d];
    }
  }
  // The unit can be chosen only after all days are summed. Two days of three hours in one column
  // make 21600 seconds, drawn as 6 hours, though neither day alone reaches the five-hour limit.
  double mostSeconds = 0;
  for (const auto* series : {&timeOut, &timeIn})
    for (double value : series->values) mostSeconds = std::max(mostSeconds, value);
  const TimeUnit unit = TimeUnitFor(mostSeconds);
  // Both series are divided by the same unit, so their columns stay comparable. From here on they
  // no longer hold seconds.
  for (auto* series : {&timeOut, &timeIn})
    for (double& value : series->values) value /= unit.size;

  // Filled from the map and not from the columns, so it lists single days with their exact times
  // even where the charts group them.
  Table table("Calls and connect time per day (days with calls)",
              {"Day", "Calls out", "Calls in", "Connect time out", "Connect time in"}, true);
  for (const auto& [day, entry] : figures.days)
    table.Row({IsoDate(day), Count(entry.outboundCalls), Count(entry.inboundCalls),
               Duration(entry.outboundSeconds), Duration(entry.inboundSeconds)});

  const std::string per = std::string(" per ") + SpanWord(columns.span);
  const std::string span = IsoDate(days.front()) + " to " + IsoDate(days.back());
  const std::string each = SpanSentence(columns.span);
  const ColumnChart calls = TimeChart(
      "calls", "Calls" + per + ", " + span,
      "Outgoing and incoming mail calls of each " + std::string(SpanWord(columns.span)) +
          " from " + span + ". " + each,
      columns, {callsOut, callsIn}, "calls", 1);
  const ColumnChart time = TimeChart(
      "time", "Connect time" + per + " (" + unit.name + "), " + span,
      "Connect time of the outgoing and incoming calls of each " +
          std::string(SpanWord(columns.span)) + " from " + span + ", in " + unit.word + ". " + each,
      columns, {timeOut, timeIn}, unit.name);
  const std::string busiestText =
      "The busiest day was " + IsoDate(busiest) + " with " + Count(busiestCalls) + " calls. " + each;
  // Both figures get an empty table argument, because they share the one table that follows the
  // pair.
  return "<div class=\"pair\">" +
         Figure("Calls" + per, ColumnChartSvg(calls), busiestText, "") +
         Figure("Connect time" + per + " (" + unit.word + ")", ColumnChartSvg(time),
                "Connect time in " + std::string(unit.word) + ". " + each, "") +
         "</div>" + table.Done();
}

// Only the outgoing calls cost the sysop money: the chart and the dearest
// month are theirs; what the tariff gives the incoming calls stands apart
// in the table.
std::string MonthlySection(const PageFigures& figures, const PageText& text) {
  // Adds the days up by month; without days there are no months, and the return below keeps
  // months.front() from being read on an empty vector.
  const std::map<std::uint32_t, CallsAndTime> byMonth = MonthsOf(figures.days);
  if (byMonth.empty()) return Empty("Cost per month", "No call in this period.");
  const std::vector<PackedDateTime> months = MonthColumns(byMonth);
  // Each month's name, with the year in January and on the first month.
  std::vector<std::string> labels;
  // Index of the label of the first January, handed to the chart as its first major label. For
  // columns from November to February it is 2; when the period has no January it stays 0, the
  // first column.
  std::size_t firstJanuary = 0;
  bool januaryFound = false;
  ChartSeries out{"o", {}};
  // Just a valid starting value: the caption names this month only if some month cost more than 0,
  // and by then it has been replaced.
  std::uint32_t dearest = months.front() >> 21;
  std::uint64_t dearestCosts = 0;
  for (PackedDateTime first : months) {
    const std::uint32_t month = first >> 21;
    const auto found = byMonth.find(month);
    // A month between two others may have no calls; it still gets a label and a column of height
    // zero, so that labels and values stay in step.
    const CallsAndTime entry = found == byMonth.end() ? CallsAndTime{} : found->second;
    // Costs are kept in hundredths: 1250 is drawn as 12.50. That is also why the chart's smallest
    // step is 0.01.
    out.values.push_back(static_cast<double>(entry.outboundCosts) / 100);
    const int number = static_cast<int>(month & 15);
    if (number == 1 && !januaryFound) {
      firstJanuary = labels.size();
      januaryFound = true;
    }
    labels.push_back(number == 1 || labels.empty() ? MonthName(month) : MonthAbbreviation(number));
    // The strict comparison keeps the earlier of two equally dear months and leaves dearestCosts
    // at 0 when nothing was paid, which the caption tests.
    if (entry.outboundCosts > dearestCosts) {
      dearestCosts = entry.outboundCosts;
      dearest = month;
    }
  }
  Table table("Cost and calls per month; the cost of incoming calls apart",
              {"Month", "Cost out", "Cost in", "Calls out", "Calls in", "Connect time out",
               "Connect time in"});
  // Lists just the months on record, without the empty ones that the chart fills in.
  for (const auto& [month, entry] : byMonth)
    table.Row({MonthName(month), Money(entry.outboundCosts, text.currency),
               Money(entry.inboundCosts, text.currency), Count(entry.outboundCalls),
               Count(entry.inboundCalls), Duration(entry.outboundSeconds),
               Duration(entry.inboundSeconds)});
  const std::string unit = text.currency.empty() ? "" : " (" + text.currency + ")";
  ColumnChart chart{"cost", "Cost of outgoing calls per month" + unit,
                    "Telephone cost of the outgoing calls of each month. Incoming calls are not "
                    "in it: their cost stands apart in the table.",
                    labels, {out}, AxisMoney, 0.01, text.currency, firstJanuary};
  const std::string caption =
      (dearestCosts == 0 ? "No outgoing call in this period cost anything."
                         : "The dearest month was " + MonthName(dearest) + " with " +
                               Money(dearestCosts, text.currency) + ".") +
      " Outgoing calls only; the cost of incoming calls stands apart in the table.";
  return Figure("Cost of outgoing calls per month" + unit, ColumnChartSvg(chart), caption,
                table.Done(), "");
}

std::string HourlySection(const PageFigures& figures) {
  const HourlyUsage out = figures.outbound.hourly.Result();
  const HourlyUsage in = figures.inbound.hourly.Result();
  // A direction without calls has no firstDay. One direction is enough for the chart; the other is
  // then drawn beside it and named in the caption as having no call.
  if (!out.firstDay && !in.firstDay) return Empty("Usage by hour of day", "No call in this period.");
  ChartSeries outSeries{"o", {}}, inSeries{"i", {}};
  std::vector<std::string> labels;
  Table table("Average connect time per day, by the hour in which the calls ended",
              {"Hour", "Out per day", "Out % of the hour", "In per day", "In % of the hour"});
  // Both peaks start at hour 0 and move only to a larger value, so the earliest of equal hours is
  // named.
  std::size_t outPeak = 0, inPeak = 0;
  for (std::size_t hour = 0; hour < 24; ++hour) {
    // Seconds per day become minutes per day, the unit that the chart's title and axis name.
    outSeries.values.push_back(out.secondsPerDay[hour] / 60.0);
    inSeries.values.push_back(in.secondsPerDay[hour] / 60.0);
    if (out.secondsPerDay[hour] > out.secondsPerDay[outPeak]) outPeak = hour;
    if (in.secondsPerDay[hour] > in.secondsPerDay[inPeak]) inPeak = hour;
    // Two digits and the closing zero byte fit, as hour stays below 24.
    char label[4];
    std::snprintf(label, sizeof label, "%02zu", hour);
    labels.push_back(label);
    // An hour has 3600 seconds, so dividing by 36 gives percent of it: 900 seconds are 25.
    table.Row({label, Duration(out.secondsPerDay[hour]), Decimal(out.secondsPerDay[hour] / 36.0),
               Duration(in.secondsPerDay[hour]), Decimal(in.secondsPerDay[hour] / 36.0)});
  }
  const auto peak = [](const HourlyUsage& usage, std::size_t hour, const char* name) {
    if (!usage.firstDay) return std::string("No ") + name + " call. ";
    // The day count is held to at least 1, so the sentence can't speak of an average over 0 days
    // and the cast to unsigned can't meet a negative number.
    return std::string("Busiest hour ") + name + ": " + std::to_string(hour) + ":00 to " +
           std::to_string(hour) + ":59, " + Duration(usage.secondsPerDay[hour]) +
           " on an average day of " + Count(static_cast<std::uint64_t>(std::max<std::int64_t>(usage.dayCount, 1))) +
           ". ";
  };
  ColumnChart chart{"hours", "Connect time per hour of an average day (min)",
                    "Average minutes per day spent in outgoing and incoming calls that ended in "
                    "each hour of the day.",
                    labels, {outSeries, inSeries}, AxisNumber, 0, "min"};
  return Figure("Usage by hour of day (minutes per day)", ColumnChartSvg(chart),
                peak(out, outPeak, "outgoing") + peak(in, inPeak, "incoming"), table.Done());
}

std::string TopSection(const PageFigures& figures, const PageText& text, const SystemNameOf& nameOf) {
  if (figures.systems.all().empty()) return Empty("Top systems", "No call in this period.");
  // Pointers into figures, which stays unchanged while the page is made; each ranking can then
  // sort its own list without copying the systems.
  std::vector<const SystemFigures*> all;
  all.reserve(figures.systems.all().size());
  for (const SystemFigures& system : figures.systems.all()) all.push_back(&system);
  // Ties go by address, so that the page is the same on every run.
  const auto before = [](const SystemFigures* a, const SystemFigures* b) {
    // A tuple compares zone, net, node and point in that order and as numbers, so node 9 comes
    // before node 10, which a comparison of the address texts would turn round.
    const auto key = [](const NodeAddress& n) { return std::tuple(n.zone, n.net, n.node, n.point); };
    return key(a->address) < key(b->address);
  };
  // Calls whose log named no remote system are kept under 0:0/0.0.
  const auto nameFor = [&](const NodeAddress& address) -> std::string {
    if (address == NodeAddress{}) return "(no address logged)";
    // nameOf may be an empty function, and calling one would throw; the page then shows addresses
    // alone.
    return nameOf ? nameOf(address) : "";
  };
  const auto label = [&](const SystemFigures& system) {
    const std::string name = nameFor(system.address);
    return name.empty() ? AddressOf(system.address) : AddressOf(system.address) + " " + name;
  };
  struct Ranking {
    const char* id;
    const char* heading;
    const char* among;  // the calls the ranking counts
    // Decides both the order and the length of the bar, while valueText is the same figure as the
    // reader sees it. The two have to speak of the same field.
    std::function<double(const SystemFigures&)> value;
    std::function<std::string(const SystemFigures&)> valueText;
  };
  const Ranking rankings[] = {
      {"top-time", "Top systems by connect time", "outgoing and incoming calls together",
       [](const SystemFigures& s) { return static_cast<double>(s.seconds); },
       [](const SystemFigures& s) { return Duration(s.seconds); }},
      {"top-cost", "Top systems by cost of outgoing calls",
       "the outgoing calls alone, which are what you pay; incoming calls cost you nothing",
       [](const SystemFigures& s) { return static_cast<double>(s.outboundCosts); },
       [&](const SystemFigures& s) { return Money(s.outboundCosts, text.currency); }},
      {"top-bytes", "Top systems by bytes", "outgoing and incoming calls together",
       [](const SystemFigures& s) { return static_cast<double>(s.bytes); },
       [](const SystemFigures& s) { return Bytes(static_cast<double>(s.bytes)); }},
  };
  std::string html = "<div class=\"pair\">";
  for (const Ranking& ranking : rankings) {
    // Each ranking needs a fresh copy, since the sort reorders it and the resize cuts it down to
    // the systems shown.
    std::vector<const SystemFigures*> top = all;
    // With fewer systems than kTopSystems all of them are shown. The count is at least 1, because
    // an empty list has returned above, so top.front() exists.
    const std::size_t count = std::min(kTopSystems, top.size());
    // Only the places that are shown need sorting; what stands behind them is left in no
    // particular order and dropped by the resize.
    std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(count), top.end(),
                      [&](const SystemFigures* a, const SystemFigures* b) {
                        const double x = ranking.value(*a), y = ranking.value(*b);
                        // Equal values are decided by address. That matters most for costs, where
                        // many systems may stand at 0.
                        return x != y ? x > y : before(a, b);
                      });
    top.resize(count);
    std::vector<BarRow> rows;
    Table table(ranking.heading,
                {"System", "Name", "Calls", "Connect time", "Cost of calls out", "Bytes"});
    for (const SystemFigures* system : top) {
      const std::string name = nameFor(system->address);
      rows.push_back({label(*system), ranking.value(*system), ranking.valueText(*system)});
      table.Row({AddressOf(system->address), name, Count(system->calls), Duration(system->seconds),
                 Money(system->outboundCosts, text.currency), Bytes(static_cast<double>(system->bytes))});
    }
    // The count is that of all systems in the period and not just of those listed. This one
    // sentence serves as the caption and as part of the chart's description.
    const std::string lead =
        "First: " + label(*top.front()) + " with " + ranking.valueText(*top.front()) + ", of " +
        Count(all.size()) + (all.size() == 1 ? " system" : " systems") + "; " + ranking.among + ".";
    html += "<section><div class=\"fig\"><h2>" + std::string(ranking.heading) + "</h2><figure>" +
            BarChartSvg(ranking.id, ranking.heading, std::string(ranking.heading) + ". " + lead,
                        rows, "b") +
            "<figcaption>" + Escaped(lead) + "</figcaption></figure></div>" + table.Done() +
            "</section>";
  }
  return html + "</div>";
}

std::string TransferSection(const PageFigures& figures) {
  if (figures.transfers.empty())
    return Empty("Transfer volume per day", "No day of the day file in this period.");
  const std::vector<PackedDateTime> days = DayColumns(figures.transfers);
  const TimeColumns columns = ColumnsOfDays(days);
  const std::size_t count = columns.starts.size();
  // Sent takes the style of the outgoing series and received that of the incoming one; the Keys
  // call at the end gives the legend the matching words.
  ChartSeries sent{"o", std::vector<double>(count)}, received{"i", std::vector<double>(count)};
  double receivedSum = 0, sentSum = 0;
  for (std::size_t d = 0; d < days.size(); ++d) {
    const auto found = figures.transfers.find(days[d]);
    if (found == figures.transfers.end()) continue;
    sent.values[columns.columnOfDay[d]] += found->second.bytesSent;
    received.values[columns.columnOfDay[d]] += found->second.bytesReceived;
    // The sums are kept apart from the series because those are divided by the unit further down,
    // while the caption names plain bytes.
    receivedSum += found->second.bytesReceived;
    sentSum += found->second.bytesSent;
  }
  double most = 0;
  for (const auto* series : {&sent, &received})
    for (double value : series->values) most = std::max(most, value);
  // The unit follows from the largest column of either series, after grouping, so one axis fits
  // both.
  const ByteUnit unit = ByteUnitFor(most);
  for (auto* series : {&sent, &received})
    for (double& value : series->values) value /= unit.size;
  Table table("Transfer volume per day (day file)",
              {"Day", "Bytes received", "Bytes sent", "Files received", "Files sent", "Connects"},
              true);
  // The three counters pass through an unsigned 16-bit type first: a value held as -25536 is shown
  // as 40000, where a direct cast to 64 bits would give a huge number.
  for (const auto& [day, record] : figures.transfers)
    table.Row({IsoDate(day), Bytes(record.bytesReceived), Bytes(record.bytesSent),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.filesReceived))),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.filesSent))),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.connects)))});
  const std::string per = std::string(" per ") + SpanWord(columns.span);
  const std::string span = IsoDate(days.front()) + " to " + IsoDate(days.back());
  const std::string each = SpanSentence(columns.span);
  const ColumnChart chart = TimeChart(
      "volume", "Transfer volume" + per + " (" + unit.name + "), " + span,
      "Bytes sent and received each " + std::string(SpanWord(columns.span)) +
          ", from the day file, " + span + ", in " + unit.name + ". " + each,
      columns, {sent, received}, unit.name);
  // The number of days is that of the records in the day file; days that were only filled in as
  // empty columns are not counted.
  return Figure("Transfer volume" + per + " (" + unit.name + ")", ColumnChartSvg(chart),
                Bytes(receivedSum) + " bytes received and " + Bytes(sentSum) + " bytes sent on " +
                    Count(figures.transfers.size()) + " days. " + each,
                table.Done(), Keys("sent", "received"));
}

}  // namespace

std::string RenderPage(const PageFigures& figures, const PageText& text,
                       const SystemNameOf& nameOf) {
  // Title, period, time and notes are escaped, since they are plain text; the style sheet goes in
  // unchanged, as escaping could break its rules.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"/>"
      "<meta name=\"generator\" content=\"vamohtml\"/><title>" +
      Escaped(text.title) + "</title><style>" + kPageStyle + "</style></head>\n<body><header><h1>" +
      Escaped(text.title) + "</h1><p class=\"sub\">Mail calls: " + Escaped(text.period) +
      ". Made " + Escaped(text.made) + ".</p></header>\n<main>";
  // The notes come before all figures, so a reader learns that something is left out before
  // relying on a total.
  if (!text.notes.empty()) {
    html += "<div class=\"notes\" role=\"note\"><p>This page is not complete:</p><ul>";
    for (const std::string& note : text.notes) html += "<li>" + Escaped(note) + "</li>";
    html += "</ul></div>";
  }
  // The monthly and hourly sections share one pair, so its div is opened and closed here and not
  // inside either of them.
  html += TotalsSection(figures, text) + "\n" + DailySections(figures) + "\n" +
          "<div class=\"pair\">" + MonthlySection(figures, text) + HourlySection(figures) + "</div>\n" +
          TopSection(figures, text, nameOf) + "\n" + TransferSection(figures);
  html += "</main>\n<footer><p>Figures as in VAMO's reports: \".\" between the thousands of counts "
          "and bytes (1.234.567), two decimals in amounts of money (1234.56), times as "
          "hours:minutes:seconds.</p><p>Made by vamohtml of VAMO from the call history of the "
          "mailer.</p></footer></body></html>\n";
  return html;
}

}  // namespace vamo
