/*
 * Builds the statistics page as one HTML string from figures already collected. RenderPage joins
 * the head, the notes and the sections; the section functions turn their parts of PageFigures into
 * tables, charts and captions, or into a short Empty section when a chart would have nothing to
 * show. Charts over days and months take their keys from Columns, which fills the gaps, while
 * their tables list only keys with an entry. Table cells, captions and notes are escaped where
 * they enter the HTML, so callers hand over plain text.
 */
#include "export/html_page.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "export/html_text.h"
#include "export/page_style.h"
#include "export/svg_chart.h"
#include "frame/report_fields.h"
#include "frame/text_format.h"
#include "nodelist/name_case.h"

namespace vamo {
namespace {

constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// A period longer than this (a damaged date far off) lists its days and
// months with calls only, instead of every day in between.
constexpr std::int64_t kMostColumns = 4000;

std::string Trimmed(std::string text) {
  // A text of nothing but blanks becomes empty, since erasing npos characters takes the whole
  // string.
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string Count(std::uint64_t value) { return NumberField(value, 0); }
std::string Bytes(double value) { return AmountField(value, 0); }

// h:mm:ss as the reports write it, for any number of hours.
std::string Duration(std::uint64_t seconds) {
  // FormatDuration takes an int32. Beyond that the hours are written apart and the rest is
  // formatted with 0 hours, whose leading 0 is cut off: 2147483648 seconds give 596523 and, from
  // the remaining 848, :14:08.
  if (seconds <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    return FormatDuration(static_cast<std::int32_t>(seconds));
  return std::to_string(seconds / 3600) + FormatDuration(static_cast<std::int32_t>(seconds % 3600)).substr(1);
}

std::string Money(std::uint64_t hundredths, const std::string& currency) {
  // The same split as in Duration, at the limit of uint32: 4294967305 hundredths give 42949673
  // followed by 0.05 without its first digit, so 42949673.05.
  std::string text =
      hundredths <= std::numeric_limits<std::uint32_t>::max()
          ? Trimmed(FormatHundredths(static_cast<std::uint32_t>(hundredths)))
          : std::to_string(hundredths / 100) +
                Trimmed(FormatHundredths(static_cast<std::uint32_t>(hundredths % 100))).substr(1);
  return currency.empty() ? text : text + " " + currency;
}

std::string IsoDateTime(PackedDateTime stamp) {
  const DateTimeFields time = UnpackDateTime(stamp);
  char text[8];
  // The remainders keep both numbers to two digits, so the five characters and the terminator fit
  // in text.
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour % 100, time.minute % 100);
  return IsoDate(stamp) + " " + text;
}

// A month key holds the month in its low 4 bits and the years since 1980 above them: March 2024 is
// 44 * 16 + 3 = 707. Month numbers 0 and 13 to 15, which a damaged date can give, show as a
// question mark instead of indexing past the names.
std::string MonthName(std::uint32_t key) {
  const std::uint32_t month = key & 15;
  const std::string name = month >= 1 && month <= 12 ? kMonthNames[month - 1] : "?";
  return name + " " + std::to_string(1980 + (key >> 4));
}

std::string AddressOf(const NodeAddress& address) {
  return AddressText(address.zone, address.net, address.node, address.point);
}

// One decimal for the axes and the percentages.
std::string Decimal(double value) { return Trimmed(OneDecimalField(value, 0)); }

std::string AxisNumber(double value) {
  // Whole numbers go without a decimal, so an axis shows 5 but 2.5.
  return value == std::floor(value) ? Bytes(value) : Decimal(value);
}

// The unit a chart of byte figures is drawn in.
struct ByteUnit {
  double size;
  const char* name;
};
// The units are decimal: a largest value of 2500000 selects MB and is drawn as 2.5. Small values
// and 0 fall through to kB, so the size is fit to divide by.
ByteUnit ByteUnitFor(double max) {
  if (max >= 1e9) return {1e9, "GB"};
  if (max >= 1e6) return {1e6, "MB"};
  return {1e3, "kB"};
}

// Times are drawn in hours when a column reaches five hours, else minutes.
struct TimeUnit {
  double size;
  const char* name;
};
TimeUnit TimeUnitFor(double maxSeconds) {
  if (maxSeconds >= 5 * 3600) return {3600, "h"};
  return {60, "min"};
}

// Gathers the HTML of one table in a string: the constructor opens it, Row appends to it, and Done
// returns it with the end tags. Done leaves html_ itself open, so it belongs after the last Row.
// The heads are inserted as they are and must hold no markup characters; the caption and the cells
// are escaped.
class Table {
 public:
  // A long table (a row a day) scrolls on the screen and is left off paper,
  // where the chart says enough.
  Table(std::string caption, std::initializer_list<const char*> heads, bool longTable = false) {
    html_ = std::string("<div class=\"") + (longTable ? "wide scroll long" : "wide") +
            "\"><table><caption>" + Escaped(caption) + "</caption><thead><tr>";
    for (const char* head : heads) html_ += std::string("<th scope=\"col\">") + head + "</th>";
    html_ += "</tr></thead><tbody>";
  }
  void Row(std::initializer_list<std::string> cells) {
    html_ += "<tr>";
    bool first = true;
    for (const std::string& cell : cells) {
      // The first cell is the heading of its row, which scope tells to screen readers.
      html_ += first ? "<th scope=\"row\">" : "<td>";
      html_ += Escaped(cell);
      html_ += first ? "</th>" : "</td>";
      first = false;
    }
    html_ += "</tr>";
  }
  std::string Done() { return html_ + "</tbody></table></div>"; }

 private:
  std::string html_;
};

// The legend. Its letters are the ones the ChartSeries of the sections carry: o for outgoing, i
// for incoming.
std::string Keys(bool both) {
  return both ? "<span class=\"key o\"></span>outgoing<span class=\"key i\"></span>incoming"
              : "";
}

// heading and caption are plain text and are escaped here. svg and table must be finished HTML, as
// they go in unchanged; an empty table simply adds nothing.
std::string Figure(const std::string& heading, const std::string& svg, const std::string& caption,
                   const std::string& table, bool keys = true) {
  return "<section><h2>" + Escaped(heading) + "</h2><figure>" + svg + "<figcaption>" +
         Escaped(caption) + (keys ? " " + Keys(true) : "") + "</figcaption></figure>" + table +
         "</section>";
}

std::string Empty(const std::string& heading, const std::string& what) {
  return "<section><h2>" + Escaped(heading) + "</h2><p class=\"sub\">" + Escaped(what) +
         "</p></section>";
}

// The columns of a chart over days or months: every one from the first key
// to the last, also those without a record, unless there would be too many.
template <typename Map, typename Next, typename Span>
std::vector<typename Map::key_type> Columns(const Map& map, Next next, Span span) {
  // span gives the number of keys from first to last, or 0 when either end is no valid date. In
  // that case, and above kMostColumns, only the keys of the map are listed.
  std::vector<typename Map::key_type> keys;
  if (map.empty()) return keys;
  // The map is ordered, so its two ends are the earliest and the latest key.
  const auto first = map.begin()->first, last = map.rbegin()->first;
  const std::int64_t wanted = span(first, last);
  if (wanted <= 0 || wanted > kMostColumns) {
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
  }
  // Counts the keys instead of waiting to meet last, so the loop ends after wanted steps whatever
  // next returns.
  for (auto key = first; keys.size() < static_cast<std::size_t>(wanted); key = next(key))
    keys.push_back(key);
  return keys;
}

// A damaged record can carry a month 0 or a 31 February; calendar steps from such a key would lead
// nowhere sensible.
bool ValidDay(PackedDateTime key) {
  const DateTimeFields date = UnpackDateTime(key);
  return std::chrono::year_month_day{std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day))}
      .ok();
}

template <typename Map>
std::vector<PackedDateTime> DayColumns(const Map& map) {
  // Steps go through sys_days, so month ends and leap days need no rules here.
  return Columns(
      map, [](PackedDateTime key) { return DayKeyOf(SysDaysOf(key) + std::chrono::days(1)); },
      [](PackedDateTime first, PackedDateTime last) -> std::int64_t {
        // 0 makes Columns fall back to the keys of the map.
        if (!ValidDay(first) || !ValidDay(last)) return 0;
        // Both ends count: 28 February to 1 March 2024 is a difference of 2 and gives 3 columns.
        return (SysDaysOf(last) - SysDaysOf(first)).count() + 1;
      });
}

std::vector<std::uint32_t> MonthColumns(const std::map<std::uint32_t, CallsAndTime>& months) {
  // After month 12 the step clears the month bits, adds one year (16) and sets month 1: December
  // 2023 is 700, and 688 + 16 + 1 = 705 is January 2024.
  return Columns(
      months,
      [](std::uint32_t key) { return (key & 15) == 12 ? (key & ~15u) + 16 + 1 : key + 1; },
      [](std::uint32_t first, std::uint32_t last) -> std::int64_t {
        // Keys of neighbouring years are not consecutive, so the span is taken on a running month
        // number: November 2023 is 43 * 12 + 11 = 527, February 2024 is 530, which makes 4
        // columns.
        const auto month = [](std::uint32_t key) { return std::int64_t{key >> 4} * 12 + (key & 15); };
        // A month outside 1 to 12 at either end would spoil that count, so 0 asks Columns for the
        // existing keys alone.
        if ((first & 15) < 1 || (first & 15) > 12 || (last & 15) < 1 || (last & 15) > 12) return 0;
        return month(last) - month(first) + 1;
      });
}

// Month names under the days where a month begins (with the year in
// January); for a few weeks, every seventh day's date.
std::vector<std::string> DayLabels(const std::vector<PackedDateTime>& days) {
  // One label for each column; those not set below stay empty, which keeps labels and values in
  // step.
  std::vector<std::string> labels(days.size());
  for (std::size_t c = 0; c < days.size(); ++c) {
    const DateTimeFields date = UnpackDateTime(days[c]);
    if (days.size() <= 62) {
      // The 5 March is written 5.3., on columns 0, 7, 14 and so on.
      if (c % 7 == 0) labels[c] = std::to_string(date.day) + "." + std::to_string(date.month) + ".";
    } else if (date.day == 1 && date.month >= 1 && date.month <= 12) {
      labels[c] = date.month == 1 ? std::to_string(date.year) : kMonthNames[date.month - 1];
    }
  }
  return labels;
}

// The cards compare the two directions at a glance; the two tables below them add the averages per
// call and per day.
std::string TotalsSection(const PageFigures& figures, const PageText& text) {
  const CallSummary& out = figures.outbound.summary;
  const CallSummary& in = figures.inbound.summary;
  std::string html = "<section id=\"totals\"><h2>Totals</h2><div class=\"cards\">";
  // Appends one card to html. label and the two figures are escaped, while outName and inName go
  // in as they are and must be plain words.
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
  // Unlike the other cards this one pairs received with sent, each summed over both directions.
  // The first operand is widened to 64 bits before the addition.
  card("Files", Count(std::uint64_t{out.totals.filesReceived} + in.totals.filesReceived),
       Count(std::uint64_t{out.totals.filesSent} + in.totals.filesSent), "received", "sent");
  card("Cost", Money(out.totals.costs, text.currency), Money(in.totals.costs, text.currency));
  // A direction without calls has no first or last day to count from, so it shows a dash; when
  // does the same for the time stamps.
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
    // A direction without calls gets a single row, and the averages, which would have nothing to
    // divide by, are not asked for.
    if (s.totals.calls == 0) {
      table.Row({"Records", "0", "", ""});
      html += table.Done();
      continue;
    }
    const TrafficTotals& t = s.totals;
    table.Row({"Records", Count(t.calls), "", ""});
    table.Row({"Days", Count(static_cast<std::uint64_t>(s.Days())), "", ""});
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

std::string DailySections(const PageFigures& figures) {
  if (figures.days.empty())
    return Empty("Calls per day", "No call in this period.");
  // figures.days has an entry, so days is not empty and front and back can be used below.
  const std::vector<PackedDateTime> days = DayColumns(figures.days);
  const std::vector<std::string> labels = DayLabels(days);
  ChartSeries callsOut{"o", {}}, callsIn{"i", {}}, timeOut{"o", {}}, timeIn{"i", {}};
  double mostSeconds = 0;
  PackedDateTime busiest = 0;
  std::uint64_t busiestCalls = 0;
  // Each column adds one value to each of the four series, zeros for a day without calls, so that
  // the same index means the same day in the series and in the labels.
  for (PackedDateTime day : days) {
    const auto found = figures.days.find(day);
    const CallsAndTime entry = found == figures.days.end() ? CallsAndTime{} : found->second;
    callsOut.values.push_back(entry.outboundCalls);
    callsIn.values.push_back(entry.inboundCalls);
    timeOut.values.push_back(static_cast<double>(entry.outboundSeconds));
    timeIn.values.push_back(static_cast<double>(entry.inboundSeconds));
    // Taken over both directions, because the two series share one axis and so one unit.
    mostSeconds = std::max({mostSeconds, static_cast<double>(entry.outboundSeconds),
                            static_cast<double>(entry.inboundSeconds)});
    const std::uint64_t calls = std::uint64_t{entry.outboundCalls} + entry.inboundCalls;
    // Strictly greater, so among equally busy days the earliest is named: with 3, 5 and 5 calls it
    // is the second day.
    if (calls > busiestCalls) {
      busiestCalls = calls;
      busiest = day;
    }
  }
  const TimeUnit unit = TimeUnitFor(mostSeconds);
  // The unit depends on the tallest column, so the seconds can be scaled only after the loop:
  // 18000 seconds select hours and become 5.
  for (auto* series : {&timeOut, &timeIn})
    for (double& value : series->values) value /= unit.size;

  Table table("Calls and connect time per day (days with calls)",
              {"Day", "Calls out", "Calls in", "Connect time out", "Connect time in"}, true);
  // Runs over the map and not over days, which leaves out the zero days filled in for the chart.
  for (const auto& [day, entry] : figures.days)
    table.Row({IsoDate(day), Count(entry.outboundCalls), Count(entry.inboundCalls),
               Duration(entry.outboundSeconds), Duration(entry.inboundSeconds)});

  const std::string span = IsoDate(days.front()) + " to " + IsoDate(days.back());
  ColumnChart calls{"calls", "Calls per day, " + span,
                    "Outgoing and incoming mail calls of each day from " + span + ".",
                    labels, {callsOut, callsIn}, AxisNumber, 1};
  ColumnChart time{"time", std::string("Connect time per day (") + unit.name + "), " + span,
                   "Connect time of the outgoing and incoming calls of each day from " + span + ".",
                   labels, {timeOut, timeIn}, AxisNumber};
  const std::string busiestText =
      "The busiest day was " + IsoDate(busiest) + " with " + Count(busiestCalls) + " calls.";
  return "<div class=\"pair\">" +
         Figure("Calls per day", ColumnChartSvg(calls), busiestText, "") +
         Figure("Connect time per day", ColumnChartSvg(time),
                std::string("Connect time in ") + (unit.size == 3600 ? "hours." : "minutes."), "") +
         "</div>" + table.Done();
}

// Works like DailySections on months: the day figures are summed by MonthsOf, the chart gets the
// months in between as zeros, and the table lists only months with an entry.
std::string MonthlySection(const PageFigures& figures, const PageText& text) {
  const std::map<std::uint32_t, CallsAndTime> byMonth = MonthsOf(figures.days);
  if (byMonth.empty()) return Empty("Cost per month", "No call in this period.");
  const std::vector<std::uint32_t> months = MonthColumns(byMonth);
  ChartSeries out{"o", {}}, in{"i", {}};
  std::vector<std::string> labels;
  std::uint32_t dearest = months.front();
  std::uint64_t dearestCosts = 0;
  for (std::uint32_t month : months) {
    const auto found = byMonth.find(month);
    const CallsAndTime entry = found == byMonth.end() ? CallsAndTime{} : found->second;
    // Costs are kept in hundredths and drawn in whole units: 1250 becomes 12.5.
    out.values.push_back(static_cast<double>(entry.outboundCosts) / 100);
    in.values.push_back(static_cast<double>(entry.inboundCosts) / 100);
    // Every month's name over two years at most, else the year in January.
    const std::uint32_t number = month & 15;
    // Up to 24 months, the year appears on the first column and in January: Nov 2023, Dec, Jan
    // 2024, Feb. An odd month number also goes to MonthName, so that kMonthNames is indexed only
    // with 1 to 12 less one.
    if (months.size() > 24)
      labels.push_back(number == 1 ? std::to_string(1980 + (month >> 4)) : "");
    else if (number <= 1 || number > 12 || labels.empty())
      labels.push_back(MonthName(month));
    else
      labels.push_back(kMonthNames[number - 1]);
    // As with the busiest day, the earliest month wins a tie.
    if (entry.outboundCosts + entry.inboundCosts > dearestCosts) {
      dearestCosts = entry.outboundCosts + entry.inboundCosts;
      dearest = month;
    }
  }
  Table table("Cost and calls per month",
              {"Month", "Cost out", "Cost in", "Calls out", "Calls in", "Connect time out",
               "Connect time in"});
  for (const auto& [month, entry] : byMonth)
    table.Row({MonthName(month), Money(entry.outboundCosts, text.currency),
               Money(entry.inboundCosts, text.currency), Count(entry.outboundCalls),
               Count(entry.inboundCalls), Duration(entry.outboundSeconds),
               Duration(entry.inboundSeconds)});
  const std::string unit = text.currency.empty() ? "" : " (" + text.currency + ")";
  ColumnChart chart{"cost", "Cost per month" + unit,
                    "Telephone cost of the outgoing and incoming calls of each month.",
                    labels, {out, in}, AxisNumber};
  // With no costs at all, dearest is still just the first month, so the caption must not name it.
  const std::string caption =
      dearestCosts == 0 ? "No call in this period cost anything."
                        : "The dearest month was " + MonthName(dearest) + " with " +
                              Money(dearestCosts, text.currency) + ".";
  return Figure("Cost per month" + unit, ColumnChartSvg(chart), caption, table.Done());
}

// Shows the connect time of an average day, hour by hour, for both directions. The table has a row
// for each of the 24 hours, also for those without a call.
std::string HourlySection(const PageFigures& figures) {
  const HourlyUsage out = figures.outbound.hourly.Result();
  const HourlyUsage in = figures.inbound.hourly.Result();
  // firstDay is unset for a direction without calls; the section is left empty only when both lack
  // it.
  if (!out.firstDay && !in.firstDay) return Empty("Usage by hour of day", "No call in this period.");
  ChartSeries outSeries{"o", {}}, inSeries{"i", {}};
  std::vector<std::string> labels;
  Table table("Average connect time per day, by the hour in which the calls ended",
              {"Hour", "Out per day", "Out % of the hour", "In per day", "In % of the hour"});
  std::size_t outPeak = 0, inPeak = 0;
  for (std::size_t hour = 0; hour < 24; ++hour) {
    // Seconds become minutes for the chart; the division by 60.0 keeps the fraction.
    outSeries.values.push_back(out.secondsPerDay[hour] / 60.0);
    inSeries.values.push_back(in.secondsPerDay[hour] / 60.0);
    // The peak starts at hour 0 and moves only to a strictly larger value, so the earliest of
    // equal hours is named.
    if (out.secondsPerDay[hour] > out.secondsPerDay[outPeak]) outPeak = hour;
    if (in.secondsPerDay[hour] > in.secondsPerDay[inPeak]) inPeak = hour;
    char label[4];
    // Two digits and the terminator fit in label, as hour stays below 24.
    std::snprintf(label, sizeof label, "%02zu", hour);
    // The axis names 00, 03, 06 and so on; the table row below has the label of each hour.
    labels.push_back(hour % 3 == 0 ? label : "");
    // An hour has 3600 seconds, so dividing by 36 gives its percentage directly: 900 seconds are
    // 25.0.
    table.Row({label, Duration(out.secondsPerDay[hour]), Decimal(out.secondsPerDay[hour] / 36.0),
               Duration(in.secondsPerDay[hour]), Decimal(in.secondsPerDay[hour] / 36.0)});
  }
  const auto peak = [](const HourlyUsage& usage, std::size_t hour, const char* name) {
    if (!usage.firstDay) return std::string("No ") + name + " call. ";
    // dayCount is raised to at least 1 before the cast to unsigned, where a negative count would
    // turn into a huge number.
    return std::string("Busiest hour ") + name + ": " + std::to_string(hour) + ":00 to " +
           std::to_string(hour) + ":59, " + Duration(usage.secondsPerDay[hour]) +
           " on an average day of " + Count(static_cast<std::uint64_t>(std::max<std::int64_t>(usage.dayCount, 1))) +
           ". ";
  };
  ColumnChart chart{"hours", "Connect time per hour of an average day (min)",
                    "Average minutes per day spent in outgoing and incoming calls that ended in "
                    "each hour of the day.",
                    labels, {outSeries, inSeries}, AxisNumber};
  return Figure("Usage by hour of day", ColumnChartSvg(chart),
                peak(out, outPeak, "outgoing") + peak(in, inPeak, "incoming"), table.Done());
}

// Ranks the same systems three times, by time, cost and bytes, with both directions taken
// together. Each ranking gives a bar chart, a lead sentence and a table.
std::string TopSection(const PageFigures& figures, const PageText& text, const SystemNameOf& nameOf) {
  if (figures.systems.all().empty()) return Empty("Top systems", "No call in this period.");
  // Pointers spare copying the figures for each ranking; they hold as long as figures is left
  // unchanged.
  std::vector<const SystemFigures*> all;
  all.reserve(figures.systems.all().size());
  for (const SystemFigures& system : figures.systems.all()) all.push_back(&system);
  // Ties go by address, so that the page is the same on every run.
  const auto before = [](const SystemFigures* a, const SystemFigures* b) {
    // Compares zone first, then net, node and point, each as a number, so 2:5 comes before 2:240.
    const auto key = [](const NodeAddress& n) { return std::tuple(n.zone, n.net, n.node, n.point); };
    return key(a->address) < key(b->address);
  };
  // Calls whose log named no remote system are kept under 0:0/0.0.
  const auto nameFor = [&](const NodeAddress& address) -> std::string {
    if (address == NodeAddress{}) return "(no address logged)";
    // nameOf may be an empty function; the systems then appear by address alone.
    return nameOf ? nameOf(address) : "";
  };
  const auto label = [&](const SystemFigures& system) {
    const std::string name = nameFor(system.address);
    return name.empty() ? AddressOf(system.address) : AddressOf(system.address) + " " + name;
  };
  // value decides the order and the length of the bar, valueText is the same figure as the reader
  // sees it. A further ranking needs only another entry in the array below.
  struct Ranking {
    const char* id;
    const char* heading;
    std::function<double(const SystemFigures&)> value;
    std::function<std::string(const SystemFigures&)> valueText;
  };
  const Ranking rankings[] = {
      {"top-time", "Top systems by connect time",
       [](const SystemFigures& s) { return static_cast<double>(s.seconds); },
       [](const SystemFigures& s) { return Duration(s.seconds); }},
      {"top-cost", "Top systems by cost",
       [](const SystemFigures& s) { return static_cast<double>(s.costs); },
       [&](const SystemFigures& s) { return Money(s.costs, text.currency); }},
      {"top-bytes", "Top systems by bytes",
       [](const SystemFigures& s) { return static_cast<double>(s.bytes); },
       [](const SystemFigures& s) { return Bytes(static_cast<double>(s.bytes)); }},
  };
  std::string html = "<div class=\"pair\">";
  for (const Ranking& ranking : rankings) {
    // A fresh copy for each ranking, since the sort reorders it and resize cuts it.
    std::vector<const SystemFigures*> top = all;
    const std::size_t count = std::min(kTopSystems, top.size());
    // Only the first count places are put in order, which is enough as the rest is dropped. count
    // is bounded by the number of systems, so the middle iterator stays in range.
    std::partial_sort(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(count), top.end(),
                      [&](const SystemFigures* a, const SystemFigures* b) {
                        const double x = ranking.value(*a), y = ranking.value(*b);
                        // The address decides only when the values are equal, and equal elements
                        // never compare as before each other, as the sort requires.
                        return x != y ? x > y : before(a, b);
                      });
    top.resize(count);
    std::vector<BarRow> rows;
    Table table(ranking.heading, {"System", "Name", "Calls", "Connect time", "Cost", "Bytes"});
    for (const SystemFigures* system : top) {
      const std::string name = nameFor(system->address);
      rows.push_back({label(*system), ranking.value(*system), ranking.valueText(*system)});
      table.Row({AddressOf(system->address), name, Count(system->calls), Duration(system->seconds),
                 Money(system->costs, text.currency), Bytes(static_cast<double>(system->bytes))});
    }
    // top has a first element because an empty list of systems has returned above. The number at
    // the end counts the systems ranked, not only those shown.
    const std::string lead =
        "First: " + label(*top.front()) + " with " + ranking.valueText(*top.front()) + ", of " +
        Count(all.size()) + (all.size() == 1 ? " system." : " systems.");
    html += "<section><h2>" + std::string(ranking.heading) + "</h2><figure>" +
            BarChartSvg(ranking.id, ranking.heading,
                        std::string(ranking.heading) + ", outgoing and incoming calls together. " + lead,
                        rows, "b") +
            "<figcaption>" + Escaped(lead) + "</figcaption></figure>" + table.Done() + "</section>";
  }
  return html + "</div>";
}

// Draws on the day file and not on the call records, so its days can differ from those of the
// sections above.
std::string TransferSection(const PageFigures& figures) {
  if (figures.transfers.empty())
    return Empty("Transfer volume per day", "No day of the day file in this period.");
  const std::vector<PackedDateTime> days = DayColumns(figures.transfers);
  double most = 0;
  double received = 0, sent = 0;
  // The totals and the largest value come from the records themselves, before the chart's days are
  // filled in. The sums are doubles, so many days of 32-bit byte counts do not overflow them.
  for (const auto& [day, record] : figures.transfers) {
    most = std::max({most, static_cast<double>(record.bytesReceived),
                     static_cast<double>(record.bytesSent)});
    received += record.bytesReceived;
    sent += record.bytesSent;
  }
  // One unit for both series, chosen by the largest day in either direction.
  const ByteUnit unit = ByteUnitFor(most);
  ChartSeries in{"i", {}}, out{"o", {}};
  for (PackedDateTime day : days) {
    const auto found = figures.transfers.find(day);
    // A day without a record is drawn as zero.
    const DayRecord record = found == figures.transfers.end() ? DayRecord{} : found->second;
    out.values.push_back(record.bytesSent / unit.size);
    in.values.push_back(record.bytesReceived / unit.size);
  }
  Table table("Transfer volume per day (day file)",
              {"Day", "Bytes received", "Bytes sent", "Files received", "Files sent", "Connects"},
              true);
  // The counters pass through uint16_t first, so that a stored -1 shows as 65535; widened directly
  // it would become a huge 64-bit number.
  for (const auto& [day, record] : figures.transfers)
    table.Row({IsoDate(day), Bytes(record.bytesReceived), Bytes(record.bytesSent),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.filesReceived))),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.filesSent))),
               Count(static_cast<std::uint64_t>(static_cast<std::uint16_t>(record.connects)))});
  const std::string span = IsoDate(days.front()) + " to " + IsoDate(days.back());
  ColumnChart chart{"volume", std::string("Transfer volume per day (") + unit.name + "), " + span,
                    "Bytes sent (outgoing colour) and received (incoming colour) each day, "
                    "from the day file, " + span + ".",
                    DayLabels(days), {out, in}, AxisNumber};
  return Figure("Transfer volume per day", ColumnChartSvg(chart),
                Bytes(received) + " bytes received and " + Bytes(sent) + " bytes sent on " +
                    Count(figures.transfers.size()) + " days. Sent in the outgoing colour, received in the incoming one:",
                table.Done());
}

}  // namespace

std::string IsoDate(PackedDateTime stamp) {
  const DateTimeFields date = UnpackDateTime(stamp);
  char text[16];
  // The remainders bound the fields to 4, 2 and 2 digits, so the ten characters and the terminator
  // fit in text. A damaged date is written as its fields stand, not corrected.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

// Returns the complete document with its style sheet inline. The title, period and time of making
// are escaped here, while kPageStyle goes in as it is. nameOf is passed on to TopSection alone.
std::string RenderPage(const PageFigures& figures, const PageText& text,
                       const SystemNameOf& nameOf) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"/>"
      "<meta name=\"generator\" content=\"vamohtml\"/><title>" +
      Escaped(text.title) + "</title><style>" + kPageStyle + "</style></head>\n<body><header><h1>" +
      Escaped(text.title) + "</h1><p class=\"sub\">Mail calls: " + Escaped(text.period) +
      ". Made " + Escaped(text.made) + ".</p></header>\n<main>";
  // The notes tell what the page lacks, so they stand before the figures; without notes the block
  // is left out.
  if (!text.notes.empty()) {
    html += "<div class=\"notes\" role=\"note\"><p>This page is not complete:</p><ul>";
    for (const std::string& note : text.notes) html += "<li>" + Escaped(note) + "</li>";
    html += "</ul></div>";
  }
  // The sections bring their own tags, so they are joined without escaping. The cost and hour
  // sections share one pair block, which is opened and closed here.
  html += TotalsSection(figures, text) + "\n" + DailySections(figures) + "\n" +
          "<div class=\"pair\">" + MonthlySection(figures, text) + HourlySection(figures) + "</div>\n" +
          TopSection(figures, text, nameOf) + "\n" + TransferSection(figures);
  html += "</main>\n<footer>Made by vamohtml of VAMO from the call history of the mailer.</footer>"
          "</body></html>\n";
  return html;
}

}  // namespace vamo
