/*
 * Parses the command line of the page program and turns its date options into the period a page
 * covers. ParseHtmlOptions checks the options one by one and then against each other; PeriodOf
 * combines them with the clock's date. Date arithmetic is done on calendar days (sys_days), and
 * the results become packed day keys, whose numeric order is the order of the dates.
 */
#include "export/html_options.h"

#include <charconv>
#include <chrono>

#include "export/help_option.h"

namespace vamo {
namespace {

// The dates a packed date can hold.
constexpr int kFirstYear = 1980, kLastYear = 2107;

std::optional<DateTimeFields> ParseDate(std::string_view text) {
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // from_chars stops quietly at the first character that is no digit, so the end must also lie
  // right behind the field: in 2024-1x-05 the month parses as 1 but is refused.
  const auto number = [&](std::size_t at, std::size_t length, int& value) {
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + length, value);
    return error == std::errc() && end == first + length;
  };
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // ok() refuses days the calendar lacks, such as 2023-02-29.
  if (!date.ok() || year < kFirstYear || year > kLastYear) return std::nullopt;
  DateTimeFields fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  return fields;
}

}  // namespace

HtmlOptionsResult ParseHtmlOptions(const std::vector<std::string>& arguments) {
  HtmlOptionsResult result;
  HtmlOptions& options = result.options;
  if (AsksForHelp(arguments)) {
    options.help = true;
    return result;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Fetches the value behind the current option and moves i onto it, so the loop goes on after
    // it. On failure result.error is already set and the caller only has to return.
    const auto value = [&]() -> std::optional<std::string> {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        result.error = argument + " needs a value";
        return std::nullopt;
      }
      return arguments[++i];
    };
    if (argument == "-o" || argument == "--output") {
      const auto path = value();
      if (!path) return result;
      options.outputPath = *path;
    } else if (argument.size() > 2 && argument.rfind("-o", 0) == 0) {
      options.outputPath = argument.substr(2);
    } else if (argument == "--title" || argument == "--currency") {
      const auto text = value();
      if (!text) return result;
      (argument == "--title" ? options.title : options.currency) = *text;
    } else if (argument == "--days") {
      const auto text = value();
      if (!text) return result;
      int days = 0;
      const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), days);
      // The end check refuses 7x, and the error code a number too large for int.
      if (error != std::errc() || end != text->data() + text->size() || days < 1) {
        result.error = "--days needs a number of days from 1 on, not " + *text;
        return result;
      }
      options.days = days;
    } else if (argument == "--from" || argument == "--to") {
      const auto text = value();
      if (!text) return result;
      const auto date = ParseDate(*text);
      if (!date) {
        result.error = argument + " needs a date from 1980-01-01 to 2107-12-31 as YYYY-MM-DD, not " + *text;
        return result;
      }
      (argument == "--from" ? options.from : options.to) = date;
    } else {
      result.error = (argument.size() > 1 && argument[0] == '-' ? "unknown option " : "unexpected argument ") + argument;
      return result;
    }
  }
  if (options.days && options.from) {
    result.error = "--days and --from exclude each other";
    return result;
  }
  // Equal dates pass and give a page of one day.
  if (options.from && options.to && SysDaysOf(*options.to) < SysDaysOf(*options.from)) {
    result.error = "--to lies before --from";
    return result;
  }
  return result;
}

std::chrono::sys_days SysDaysOf(const DateTimeFields& date) {
  return std::chrono::year_month_day{std::chrono::year(date.year),
                                     std::chrono::month(static_cast<unsigned>(date.month)),
                                     std::chrono::day(static_cast<unsigned>(date.day))};
}

// The time of day is dropped.
std::chrono::sys_days SysDaysOf(PackedDateTime stamp) { return SysDaysOf(UnpackDateTime(stamp)); }

PackedDateTime DayKeyOf(std::chrono::sys_days days) {
  const std::chrono::year_month_day date(days);
  const int year = static_cast<int>(date.year());
  // 0 sorts before the key of any real date and 0xFFFF0000 after it, so a period that runs beyond
  // the packed years still compares correctly.
  if (year < kFirstYear) return 0;
  if (year > kLastYear) return 0xFFFF0000u;
  return PackDateTime(year, static_cast<int>(unsigned(date.month())),
                      static_cast<int>(unsigned(date.day())), 0, 0, 0);
}

PagePeriod PeriodOf(const HtmlOptions& options, const LocalDateTime& today) {
  PagePeriod period;
  // Without a date option the defaults of PagePeriod stand, which leave neither end bounded.
  if (!options.days && !options.from && !options.to) return period;
  period.whole = false;
  if (options.from) period.firstDay = DayKeyOf(SysDaysOf(*options.from));
  if (options.to) period.lastDay = DayKeyOf(SysDaysOf(*options.to));
  // Both ends count, hence the - 1: 7 days ending on 7 March start on 1 March. An end taken from
  // --to gives the same lastDay as set above.
  if (options.days) {
    DateTimeFields end;
    if (options.to) {
      end = *options.to;
    } else {
      end.year = today.year;
      end.month = today.month;
      end.day = today.day;
    }
    period.lastDay = DayKeyOf(SysDaysOf(end));
    period.firstDay = DayKeyOf(SysDaysOf(end) - std::chrono::days(*options.days - 1));
  }
  return period;
}

}  // namespace vamo
