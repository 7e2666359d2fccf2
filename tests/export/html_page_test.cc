// The page against the same history read by the summary report, the CSV
// export and the usage graph's hourly usage: the figures must agree to the
// last digit, for histories of every shape.

#include "export/html_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/csv_export.h"
#include "export/page_numbers.h"
#include "history/day_record.h"
#include "history/hourly_usage.h"
#include "reports/summary_report.h"
#include "support/call_files.h"
#include "support/fake_os.h"

namespace vamo {
namespace {

using testing::CallEndingAt;
using testing::CallFileBytes;

// Its directory exists because the fixture puts an index.html there.
constexpr char kPage[] = "/www/page.html";

// The time given is when the call ended, at 17 minutes and 4 seconds past the hour, so a long call
// may have begun the day before: 7200 seconds ending in hour 0 started at 22:17:04. Cost is in
// hundredths, 321 being 3.21.
CallRecord Call(int year, int month, int day, int hour, std::uint16_t seconds, std::int32_t received,
                std::int32_t sent, std::uint16_t cost, std::int16_t node = 5) {
  CallRecord record = CallEndingAt(year, month, day, hour, 17, 4, seconds);
  record.zone = 2, record.net = 240, record.node = node;
  record.bytesReceived = received;
  record.bytesSent = sent;
  record.cost = cost;
  record.filesReceived = 2;
  record.filesSent = 1;
  return record;
}

// A busy year: calls every day at changing hours, to changing systems.
std::vector<CallRecord> Year(int year, int stride) {
  // The days stop at 28 so that each month has them all. With stride 1 this makes 336 calls. The
  // factor 7 shares no divisor with 24, so 24 calls in a row end in 24 different hours; the other
  // remainders keep lengths within 60 to 3059 seconds, costs below 4.00 and nodes within 1 to 13.
  std::vector<CallRecord> calls;
  int i = 0;
  for (int month = 1; month <= 12; ++month)
    for (int day = 1; day <= 28; day += stride, ++i)
      calls.push_back(Call(year, month, day, i * 7 % 24, static_cast<std::uint16_t>(60 + i * 37 % 3000),
                           100000 + i * 977, 4000 + i * 13, static_cast<std::uint16_t>(i * 29 % 400),
                           static_cast<std::int16_t>(1 + i % 13)));
  return calls;
}

// Gathers what is written and reports success each time, so output through it does not fail.
class TextCollector : public TextSink {
 public:
  std::string text;
  bool Write(std::string_view more) override {
    text += more;
    return true;
  }
};

// Sets up a mailer directory with its configuration, but no history: each test puts the files it
// needs. A history file left out is reported as missing, which differs from an empty one put with
// no bytes. The clock is fixed, as --days counts from it.
class HtmlPageTest : public ::testing::Test {
 protected:
  HtmlPageTest() {
    fake_.environment.variables["BINKLEY"] = "/bink";
    fake_.files.Put("/bink/BINKLEY.CFG", "ADDRESS 2:240/5\n");
    fake_.files.Put("/www/index.html", "");  // the directory of the page
    fake_.clock.now = {2026, 12, 17, 4, 4, 5, 0, 0};
  }

  void Put(const std::string& name, std::vector<std::uint8_t> bytes) {
    fake_.files.PutBytes("/bink/" + name, std::move(bytes));
  }

  // Appends the output name to the arguments, so tests that want another target call RunVamohtml
  // themselves.
  int Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"-o", kPage});
    return RunVamohtml(arguments, fake_.os, stdout_);
  }

  // The cells of each row of the table with this caption, by the row's
  // heading.
  std::map<std::string, std::vector<std::string>> TableRows(const std::string& caption) {
    const std::string page = fake_.files.Text(kPage);
    const std::size_t start = page.find("<caption>" + caption + "</caption>");
    EXPECT_NE(start, std::string::npos) << caption;
    if (start == std::string::npos) return {};
    // Cut at the end of this table, since other tables of the page have rows and headings of the
    // same form.
    const std::string table = page.substr(start, page.find("</table>", start) - start);
    std::map<std::string, std::vector<std::string>> rows;
    // The second group takes the whole run of cells and the inner loop splits it, because a
    // repeated group keeps its last match alone. Cells may not contain tags; a row with markup in
    // a cell is not matched and would be missing from the result.
    const std::regex row(R"(<tr><th scope="row">([^<]*)</th>((?:<td>[^<]*</td>)*)</tr>)");
    const std::regex cell(R"(<td>([^<]*)</td>)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
      std::vector<std::string>& cells = rows[(*it)[1]];
      // A named copy, because the iterators of the inner loop point into the string and it has to
      // outlive them.
      const std::string tds = (*it)[2];
      for (auto c = std::sregex_iterator(tds.begin(), tds.end(), cell); c != std::sregex_iterator(); ++c)
        cells.push_back((*c)[1]);
    }
    return rows;
  }

  testing::FakeOs fake_;
  TextCollector stdout_;
};

// The words of a line of SUMMARY.REP behind its label.
std::vector<std::string> ReportFigures(const std::string& block, const std::string& label) {
  // Takes the first place where the label stands, up to the carriage return, and splits the rest
  // at blanks. A missing label gives no words, so callers that use at(0) fail with an exception
  // instead of comparing nothing.
  const std::size_t at = block.find(label);
  if (at == std::string::npos) return {};
  std::istringstream line(block.substr(at + label.size(), block.find('\r', at) - at - label.size()));
  std::vector<std::string> words;
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

// "7/1/1993" as "1993-07-01".
std::string IsoOfUsDate(const std::string& date) {
  // The parts start as zeros, so a text that is no date gives 0000-00-00, which does not match a
  // real day on the page.
  int month = 0, day = 0, year = 0;
  std::sscanf(date.c_str(), "%d/%d/%d", &month, &day, &year);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Sums in 64 bits, costs in hundredths, so that adding up neither overflows nor rounds.
struct CsvSums {
  std::uint64_t rows = 0, seconds = 0, costs = 0;
};

// Adds up the exported rows independently of the page. Field 2 is the connect time in seconds and
// field 5 the cost with two decimals: 3.21 becomes 3 * 100 + 21 = 321, which avoids floating
// point. Splitting at each comma relies on rows without quoted commas.
CsvSums SumsOfCsv(testing::FakeFileSystem& files, const std::string& path) {
  auto file = files.Open(path, OpenMode::kRead).file;
  TextCollector csv;
  EXPECT_FALSE(ExportHistory(*file, HistoryKind::kCalls, csv).readFailed);
  CsvSums sums;
  std::istringstream lines(csv.text);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    ++sums.rows;
    sums.seconds += std::stoull(fields[2]);
    const std::size_t point = fields[5].find('.');
    sums.costs += std::stoull(fields[5].substr(0, point)) * 100 + std::stoull(fields[5].substr(point + 1));
  }
  return sums;
}

// Three other readers of the same files serve as the measure, so the page is not checked against
// figures worked out by hand. Each case replaces both history files in the one fake system.
TEST_F(HtmlPageTest, TotalsEqualTheSummaryReportTheCsvAndTheUsageGraph) {
  struct Case {
    const char* name;
    std::vector<CallRecord> outbound, inbound;
    std::string tornTail;  // bytes behind the outbound file's last record
  };
  // Sums that outgrow the fields of a record: the received bytes add up to 2147483653, beyond a
  // signed 32-bit number, and the costs to 65545, beyond 16 bits. The 73336 seconds make 20:22:16.
  std::vector<CallRecord> turn = {Call(1993, 12, 30, 23, 600, 1, 2, 3), Call(1993, 12, 31, 0, 7200, 5, 6, 7),
                                  Call(1994, 1, 1, 0, 65535, 2147483647, 2147483647, 65535),
                                  Call(1994, 1, 2, 13, 1, 0, 0, 0)};
  // The last case gives the incoming file the same calls newest first, so page and report must
  // agree on the first and last day also when a file is not in order of time.
  const Case cases[] = {
      {"empty", {}, {}, ""},
      {"one call", {Call(2026, 7, 1, 14, 754, 123456, 7890, 321)}, {}, ""},
      {"a year", Year(2025, 1), Year(2025, 3), ""},
      {"torn tail", Year(2025, 5), {Call(2025, 1, 1, 1, 1, 1, 1, 1)}, "twelve bytes"},
      {"across a year turn", turn, {turn.rbegin(), turn.rend()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> outBytes = CallFileBytes(c.outbound);
    outBytes.insert(outBytes.end(), c.tornTail.begin(), c.tornTail.end());
    Put("SAVEOUT.HIS", outBytes);
    Put("SAVEIN.HIS", CallFileBytes(c.inbound));
    // The console is shared by all cases, so a warning from the torn file would otherwise be found
    // again in the case after it.
    fake_.console.errors.clear();
    ASSERT_EQ(Run({}), 0) << fake_.console.errors;
    // Compares two truths: the warning has to appear when there is a tail and has to be absent
    // when there is none.
    EXPECT_EQ(fake_.console.errors.find("torn record") == std::string::npos, c.tornTail.empty())
        << fake_.console.errors;

    ASSERT_TRUE(WriteSummaryReport(fake_.os, "/bink", HistoryFileNames(""), KeptFiles{{"/bink"}, {}}));
    const std::string report = fake_.files.Text("SUMMARY.REP");
    // Both halves of the report use the same labels, so they are separated here before a label is
    // looked up.
    const std::size_t incomingAt = report.find("Summary of incoming traffic");
    const std::pair<const char*, std::string> blocks[] = {
        {"Outgoing calls", report.substr(0, incomingAt)},
        {"Incoming calls", report.substr(incomingAt)}};
    for (const auto& [caption, block] : blocks) {
      SCOPED_TRACE(caption);
      auto rows = TableRows(caption);
      const std::string path = std::string("/bink/") + (caption[0] == 'O' ? "SAVEOUT.HIS" : "SAVEIN.HIS");
      const CsvSums csv = SumsOfCsv(fake_.files, path);
      // For an empty direction the report has this line in place of figures. The page then says 0
      // records and leaves the other two cells blank, and there is nothing more to compare.
      if (block.find(" no activities ! ") != std::string::npos) {
        EXPECT_EQ(rows["Records"], (std::vector<std::string>{"0", "", ""}));
        EXPECT_EQ(csv.rows, 0u);
        continue;
      }
      EXPECT_EQ(rows["Records"][0], ReportFigures(block, "Records                 : ").at(0));
      // Works without a thousands point because no case has more than 336 calls; the page would
      // write 1200 as 1.200.
      EXPECT_EQ(rows["Records"][0], std::to_string(csv.rows));
      const auto from = ReportFigures(block, "Report from : ");
      ASSERT_EQ(from.size(), 6u);  // first "to:" last "Days" ":" days
      EXPECT_EQ(rows["Days"][0], from[5]);
      // The page's cell goes on after the date, the report gives just the day, so the first ten
      // characters are compared.
      EXPECT_EQ(rows["First call"][0].substr(0, 10), IsoOfUsDate(from[0]));
      EXPECT_EQ(rows["Last call"][0].substr(0, 10), IsoOfUsDate(from[2]));
      // The label has to be spelled as the report spells it, or it is not found.
      EXPECT_EQ(rows["Average calls per day"][2], ReportFigures(block, "Avarage calls per day   : ").at(0));
      const std::pair<const char*, const char*> figures[] = {
          {"Received bytes", "Received bytes    : "}, {"Transmitted bytes", "Transmitted bytes : "},
          {"Transfer sum", "Transfersummary   : "},  {"Connect time", "Connecttime       : "},
          {"Costs", "Costs             : "}};
      // Whole rows are compared, so the number and the order of the cells must match the report as
      // well as the values.
      for (const auto& [row, label] : figures) EXPECT_EQ(rows[row], ReportFigures(block, label)) << row;

      // The CSV's plain numbers add up to the same connect time and costs.
      const std::uint64_t seconds = csv.seconds;
      char duration[32];
      std::snprintf(duration, sizeof duration, "%llu:%02llu:%02llu",
                    static_cast<unsigned long long>(seconds / 3600),
                    static_cast<unsigned long long>(seconds / 60 % 60),
                    static_cast<unsigned long long>(seconds % 60));
      // Hours are not cut at a day or padded: 73336 seconds read 20:22:16, and 754 seconds
      // 0:12:34.
      EXPECT_EQ(rows["Connect time"][0], duration);
      char costs[32];
      std::snprintf(costs, sizeof costs, "%llu.%02llu", static_cast<unsigned long long>(csv.costs / 100),
                    static_cast<unsigned long long>(csv.costs % 100));
      EXPECT_EQ(rows["Costs"][0], costs);
    }

    // The hourly table holds the usage graph's figures.
    auto file = fake_.files.Open("/bink/SAVEOUT.HIS", OpenMode::kRead).file;
    const std::optional<HourlyUsage> usage = ComputeHourlyUsage(*file);
    ASSERT_TRUE(usage);
    // Without outgoing calls the usage must still be computed, but the hourly table is not looked
    // for.
    if (c.outbound.empty()) continue;
    auto hours = TableRows("Average connect time per day, by the hour in which the calls ended");
    for (int hour = 0; hour < 24; ++hour) {
      char label[4];
      std::snprintf(label, sizeof label, "%02d", hour);
      // An average in seconds per day, written as the page writes it: 754 becomes 0:12:34.
      const std::uint32_t s = usage->secondsPerDay[static_cast<std::size_t>(hour)];
      char duration[32];
      std::snprintf(duration, sizeof duration, "%u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
      EXPECT_EQ(hours[label].at(0), duration) << "hour " << hour;
    }
  }
}

// The rows compared include the number of days and the averages. The calls of March end on the
// 28th while the period runs to the 31st, so these figures have to come from the calls found and
// not from the length of the period asked for.
TEST_F(HtmlPageTest, APeriodGivesTheFiguresOfItsCallsAlone) {
  // The page of March equals the summary of a history of March alone.
  const std::vector<CallRecord> year = Year(2025, 1);
  std::vector<CallRecord> march;
  for (const CallRecord& call : year)
    if (UnpackDateTime(call.endTime).month == 3) march.push_back(call);
  Put("SAVEOUT.HIS", CallFileBytes(year));
  Put("SAVEIN.HIS", {});
  ASSERT_EQ(Run({"--from", "2025-03-01", "--to", "2025-03-31"}), 0);
  const auto periodRows = TableRows("Outgoing calls");
  const std::string periodPage = fake_.files.Text(kPage);
  // Replaces the whole year under the same name, so the second run needs no period to see March
  // alone.
  Put("SAVEOUT.HIS", CallFileBytes(march));
  ASSERT_EQ(Run({}), 0);
  EXPECT_EQ(periodRows, TableRows("Outgoing calls"));
  EXPECT_NE(periodPage.find("Mail calls: 2025-03-01 to 2025-03-31."), std::string::npos);

  // --days counts back from today, today included.
  fake_.clock.now = {2025, 3, 31, 1, 12, 0, 0, 0};
  Put("SAVEOUT.HIS", CallFileBytes(year));
  // 31 days back from 31 March, that day included, begin on 1 March. Counting today as day zero
  // would begin in February, and one day fewer would lose the calls of the 1st.
  ASSERT_EQ(Run({"--days", "31"}), 0);
  EXPECT_EQ(periodRows, TableRows("Outgoing calls"));
}

// SAVEIN.HIS is not put at all. None of these faults stops the run: the exit code stays 0, each is
// told on the console, those of the history on the page too, and the outgoing call is still
// counted.
TEST_F(HtmlPageTest, AMissingOrTornFileIsSaidAndTheRestIsWritten) {
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 7, 1, 14, 754, 123456, 7890, 321)}));
  std::vector<std::uint8_t> torn = CallFileBytes({Call(2026, 7, 2, 9, 60, 1, 1, 0)});
  torn.resize(torn.size() + 5);
  Put("TRANSFER.HIS", torn);  // 29 bytes of a day file: one day and 5 bytes
  ASSERT_EQ(Run({}), 0);
  EXPECT_EQ(fake_.console.errors,
            "Can't open /bink/SAVEIN.HIS: no such file\n"
            "/bink/TRANSFER.HIS ends in 10 bytes of a torn record; they are left out\n"
            // Names are a help only: without the nodelist the page goes on.
            "Can't open Version 7 nodelist in /bink/\n"
            "/bink/NODEX.DAT: No such file or directory\n");
  const std::string page = fake_.files.Text(kPage);
  EXPECT_NE(page.find("SAVEIN.HIS could not be read (no such file)"), std::string::npos);
  EXPECT_NE(page.find("TRANSFER.HIS ends in part of a record"), std::string::npos);
  EXPECT_EQ(TableRows("Outgoing calls")["Records"][0], "1");
}

// A history that fails to read part-way is said with the system's words;
// the page is written from what was read.
TEST_F(HtmlPageTest, AHistoryThatFailsToReadIsSaidWithItsReason) {
  Put("SAVEOUT.HIS",
      CallFileBytes({Call(2026, 7, 1, 14, 60, 1, 1, 0), Call(2026, 7, 2, 9, 60, 1, 1, 0)}));
  Put("SAVEIN.HIS", {});
  // Reading fails from the very start, so no record is read before the fault, and both console and
  // page say 0 records.
  fake_.files.failingReadsFrom["/bink/SAVEOUT.HIS"] = 0;
  ASSERT_EQ(Run({}), 0);
  EXPECT_NE(fake_.console.errors.find(
                "Can't read /bink/SAVEOUT.HIS after 0 records: Input/output error\n"),
            std::string::npos)
      << fake_.console.errors;
  EXPECT_NE(fake_.files.Text(kPage).find("SAVEOUT.HIS could be read only in part: 0 records."),
            std::string::npos);
}

// The page is built in a part file beside it and renamed at the end. Whichever of these steps
// fails, the old page has to stay whole and the part has to be gone.
TEST_F(HtmlPageTest, AFailedWriteLeavesTheOldPageAndNoPart) {
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 7, 1, 14, 754, 123456, 7890, 321)}));
  fake_.files.Put(kPage, "the old page");
  for (int change = 1; change <= 3; ++change) {
    SCOPED_TRACE(change);
    // The count of changes runs on from run to run, so it is set back to make the number of the
    // failing change count from the start of this one.
    fake_.files.changes = 0;
    fake_.files.failAtChange = change;  // the part's creation, its write, the rename
    fake_.files.passingFault = true;
    EXPECT_EQ(Run({}), 1);
    fake_.files.failAtChange.reset();
    EXPECT_EQ(fake_.files.Text(kPage), "the old page");
    // Looks through the whole file system for names that begin with the page's own name, so the
    // test need not know what the part is called.
    for (const auto& [path, file] : fake_.files.files)
      EXPECT_TRUE(path == kPage || !path.starts_with(kPage)) << path << " left behind";
    // Each with its reason behind the name.
    EXPECT_NE(fake_.console.errors.find(change == 1 ? "Can't create /www/page.html: "
                                                    : "Can't write /www/page.html: "),
              std::string::npos)
        << fake_.console.errors;
  }
  // With the fault lifted the same run succeeds, which shows that the failed ones left nothing
  // that stands in the way.
  ASSERT_EQ(Run({}), 0);
  EXPECT_NE(fake_.files.Text(kPage).find("<!DOCTYPE html>"), std::string::npos);
}

// A mistyped output name must not cost the user the history, the resume position or the mailer's
// configuration. The refusal names the file, and the contents are compared afterwards.
TEST_F(HtmlPageTest, NeverWritesOverAFileVamoKeeps) {
  const std::vector<std::uint8_t> calls = CallFileBytes({Call(2026, 7, 1, 14, 754, 1, 2, 3)});
  Put("SAVEOUT.HIS", calls);
  fake_.files.Put("/bink/SCANPOS.VAM", "resume");
  for (const char* kept : {"/bink/SAVEOUT.HIS", "/bink/SCANPOS.VAM", "/bink/BINKLEY.CFG"}) {
    SCOPED_TRACE(kept);
    EXPECT_EQ(RunVamohtml({"-o", kept}, fake_.os, stdout_), 1);
    EXPECT_NE(fake_.console.errors.find("it is " + std::string(kept) + ", a file VAMO reads or keeps"),
              std::string::npos);
  }
  EXPECT_EQ(fake_.files.Bytes("/bink/SAVEOUT.HIS"), calls);
  EXPECT_EQ(fake_.files.Text("/bink/SCANPOS.VAM"), "resume");
}

// A run that changes the history holds its lock for longer than the page
// waits: one line, exit code 1, no page (and no old one replaced). Another
// reader does not keep it waiting.
TEST_F(HtmlPageTest, WaitsForARunThatChangesTheHistory) {
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 7, 1, 14, 754, 1, 2, 3)}));
  fake_.files.Put(kPage, "the old page");
  fake_.files.lockedElsewhere.insert("/bink/VAMOLOCK.VAM");
  EXPECT_EQ(Run({}), 1);
  // Compared whole: one line when the wait begins and one when it is given up, and nothing about
  // the page itself.
  EXPECT_EQ(fake_.console.errors,
            "The history in /bink is being updated by another vamop; waiting for it (up to 60 "
            "seconds)\n"
            "The history in /bink is being updated by another vamop; given up after 60 "
            "seconds, nothing changed\n");
  EXPECT_EQ(fake_.files.Text(kPage), "the old page");
  fake_.files.lockedElsewhere.clear();
  fake_.console.errors.clear();
  {
    // Held in a block of its own so that the reader's lock ends before the checks below. The page
    // is written while it is held, so the two can share the lock.
    const LockResult reader =
        fake_.files.Lock("/bink/VAMOLOCK.VAM", LockKind::kShared, {}, {});
    ASSERT_TRUE(reader.lock);
    EXPECT_EQ(Run({}), 0) << fake_.console.errors;
  }
  // Counts over both runs: the first had to wait, the one beside a reader did not.
  EXPECT_EQ(fake_.files.lockWaits, 1);
  EXPECT_TRUE(fake_.files.locksHeld.empty()) << "the lock is let go";
  EXPECT_NE(fake_.files.Text(kPage).find("<!DOCTYPE html>"), std::string::npos);
}

// The title holds all three characters that HTML reserves in text, and each must be escaped. The
// last check makes sure that no page is written under vamo.html as well.
TEST_F(HtmlPageTest, DashWritesToStandardOutput) {
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 7, 1, 14, 754, 1, 2, 3)}));
  ASSERT_EQ(RunVamohtml({"-o", "-", "--title", "Mail of <2:240/5> & co"}, fake_.os, stdout_), 0);
  // Searching backwards from position 0 can match at the very beginning alone, so nothing may come
  // before the doctype.
  EXPECT_EQ(stdout_.text.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(stdout_.text.find("<title>Mail of &lt;2:240/5&gt; &amp; co</title>"), std::string::npos);
  EXPECT_FALSE(fake_.files.Has("vamo.html"));
}

// A missing history file is merely reported, but without the mailer's configuration the run ends
// with exit code 1 and no page.
TEST_F(HtmlPageTest, AMissingMailerConfigurationWritesNoPage) {
  fake_.files.files.erase("/bink/BINKLEY.CFG");
  fake_.files.Put("/bink/VAMO.CFG", "");  // the mailer directory is there
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(fake_.console.errors, "Can't find BINKLEY.CFG in /bink\n");
  EXPECT_FALSE(fake_.files.Has(kPage));
}


// The number of columns with a bar of this class in the chart with this id.
std::size_t ColumnsDrawn(const std::string& page, const std::string& id, const std::string& cssClass) {
  const std::size_t chart = page.find("<title id=\"" + id + "-t\">");
  if (chart == std::string::npos) return 0;
  const std::size_t path = page.find("<path class=\"" + cssClass + "\" d=\"", chart);
  // A chart without bars of this class would otherwise be given the path of a later chart, so a
  // path behind the end of this drawing counts as none.
  if (path == std::string::npos || path > page.find("</svg>", chart)) return 0;
  const std::string d = page.substr(path, page.find("\"/>", path) - path);
  // Each column is a closed shape ending in z, so the number of z is the number of columns. The
  // text counted begins with the tag itself, so the class name must not contain a z.
  return static_cast<std::size_t>(std::count(d.begin(), d.end(), 'z'));
}

// The row headings of a table in their order on the page.
std::vector<std::string> RowOrder(const std::string& page, const std::string& caption) {
  // TableRows sorts by heading and loses the order of the page, hence this second reader. The
  // caption has to be on the page, since substr throws when the search found nothing.
  const std::size_t start = page.find("<caption>" + caption + "</caption>");
  const std::string table = page.substr(start, page.find("</table>", start) - start);
  const std::regex heading(R"(<tr><th scope="row">([^<]*)</th>)");
  std::vector<std::string> rows;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), heading); it != std::sregex_iterator(); ++it)
    rows.push_back((*it)[1]);
  return rows;
}

// Outgoing calls cost 5.00 in March and 1.00 in April, and an incoming one in April 90.00. Added
// together, April would lead with 91.00, so the dearest month, the order of systems and the cost
// chart each show whether the two were mixed.
TEST_F(HtmlPageTest, CostIsWhatOutgoingCallsCostAndIncomingCostStandsApart) {
  // The tariff gives incoming calls a cost too; if it were added in, April
  // and 2:240/8 would be the dearest.
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 3, 5, 10, 600, 1, 1, 500, 7),
                                    Call(2026, 4, 5, 10, 600, 1, 1, 100, 8)}));
  Put("SAVEIN.HIS", CallFileBytes({Call(2026, 4, 6, 10, 600, 1, 1, 9000, 8)}));
  ASSERT_EQ(Run({"--currency", "EUR"}), 0);
  const std::string page = fake_.files.Text(kPage);
  EXPECT_NE(page.find("The dearest month was Mar 2026 with 5.00 EUR."), std::string::npos);
  const std::string top = "Top systems by cost of outgoing calls";
  EXPECT_EQ(RowOrder(page, top), (std::vector<std::string>{"2:240/7.0", "2:240/8.0"}));
  EXPECT_EQ(TableRows(top)["2:240/8.0"].at(3), "1.00 EUR");
  auto months = TableRows("Cost and calls per month; the cost of incoming calls apart");
  // The cells are cost, number of calls and connect time, each for outgoing calls first and
  // incoming calls second.
  EXPECT_EQ(months["Apr 2026"], (std::vector<std::string>{"1.00 EUR", "90.00 EUR", "1", "1",
                                                          "0:10:00", "0:10:00"}));
  // The chart of cost has the outgoing calls' bars alone.
  EXPECT_EQ(ColumnsDrawn(page, "cost", "o"), 2u);
  EXPECT_EQ(ColumnsDrawn(page, "cost", "i"), 0u);
}

// One call a day makes the number of columns easy to work out. Charts change from days to weeks
// between 92 and 93 days; 731 days are still drawn by week and 1000 by month.
TEST_F(HtmlPageTest, LongPeriodsAreChartedByWeekOrMonthAndTabledByDay) {
  struct Case {
    int days;
    const char* heading;  // of the chart of calls
    std::size_t columns;
  };
  // From Sunday 2025-01-05: a week runs Monday to Sunday, so that the
  // first day is a week of its own.
  const Case cases[] = {
      {92, "Calls per day", 92},
      {93, "Calls per week", 15},
      {200, "Calls per week", 30},
      {731, "Calls per week", 106},
      {1000, "Calls per month", 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days);
    std::vector<CallRecord> calls;
    const std::chrono::sys_days first = std::chrono::sys_days{std::chrono::year{2025} / 1 / 5};
    for (int d = 0; d < c.days; ++d) {
      // Adding days to a day count and converting afterwards leaves month lengths and leap years
      // to the library.
      const std::chrono::year_month_day date{first + std::chrono::days(d)};
      calls.push_back(Call(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                           static_cast<int>(unsigned(date.day())), 10, 60, 1, 1, 1));
    }
    Put("SAVEOUT.HIS", CallFileBytes(calls));
    Put("SAVEIN.HIS", {});
    ASSERT_EQ(Run({}), 0);
    const std::string page = fake_.files.Text(kPage);
    EXPECT_NE(page.find(std::string("<h2>") + c.heading + "</h2>"), std::string::npos);
    EXPECT_EQ(ColumnsDrawn(page, "calls", "o"), c.columns);
    EXPECT_EQ(ColumnsDrawn(page, "time", "o"), c.columns);
    // The note has to be there for charts by week and absent for those by day or month, so two
    // truths are compared.
    EXPECT_EQ(page.find("Each column is a week") != std::string::npos,
              std::string(c.heading).ends_with("week"));
    // The table keeps a row for each day however the charts are grouped, which is why it can grow
    // long enough to be left out of print.
    EXPECT_EQ(TableRows("Calls and connect time per day (days with calls)").size(),
              static_cast<std::size_t>(c.days));
    EXPECT_NE(page.find("<p class=\"print-note\">Left out of print: the table \"Calls and connect "
                        "time per day (days with calls)\", " +
                        Count(static_cast<std::uint64_t>(c.days)) + " rows.</p>"),
              std::string::npos);
  }
}

// 1200 calls of 1000 bytes and 0.01 each give 1.200 records, 1.200.000 bytes and a cost of 12.00,
// so the count and the bytes need the thousands point and the amount its decimals.
TEST_F(HtmlPageTest, FiguresHaveTheReportsFormsEverywhere) {
  // 1200 calls: a count with a thousands point like the bytes beside it.
  std::vector<CallRecord> calls;
  for (int i = 0; i < 1200; ++i) calls.push_back(Call(2026, 5, 1 + i % 28, 10, 60, 1000, 29, 1));
  Put("SAVEOUT.HIS", CallFileBytes(calls));
  Put("SAVEIN.HIS", {});
  ASSERT_EQ(Run({}), 0);
  auto rows = TableRows("Outgoing calls");
  EXPECT_EQ(rows["Records"].at(0), "1.200");
  EXPECT_EQ(rows["Received bytes"].at(0), "1.200.000");
  EXPECT_EQ(rows["Costs"].at(0), "12.00");
  EXPECT_EQ(TableRows("Cost and calls per month; the cost of incoming calls apart")["May 2026"].at(2),
            "1.200");
  const std::string page = fake_.files.Text(kPage);
  // The axis of the chart of cost has two decimals, as the amounts.
  const std::size_t cost = page.find("<title id=\"cost-t\">");
  const std::size_t axis = page.find("<g class=\"ya\">", cost);
  // The first label of the axis is its zero line. The 45 characters are exactly the length of the
  // expected text.
  EXPECT_EQ(page.substr(axis, 45), "<g class=\"ya\"><text x=\"0\" y=\"190\">0.00</text>");
}

// Every chart says its unit, at the top of its axis and in its heading
// where the heading alone does not tell it; the chart of the day file names
// its two series as they are, the bytes sent and received.
TEST_F(HtmlPageTest, ChartsSayTheirUnitsAndTheVolumeIsSentAndReceived) {
  Put("SAVEOUT.HIS", CallFileBytes({Call(2026, 12, 1, 10, 600, 1, 1, 100),
                                    Call(2026, 12, 2, 11, 1200, 1, 1, 200)}));
  Put("SAVEIN.HIS", CallFileBytes({Call(2026, 12, 2, 12, 300, 1, 1, 0)}));
  // Transfer volume comes from the day file and not from the calls, so its chart needs a day
  // record: 3 MB received and 1 MB sent.
  DayRecord day;
  day.day = PackDateTime(2026, 12, 2, 0, 0, 0);
  day.bytesReceived = 3000000;
  day.bytesSent = 1000000;
  const auto record = EncodeDayRecord(day);
  Put("TRANSFER.HIS", {record.begin(), record.end()});
  ASSERT_EQ(Run({"--currency", "EUR"}), 0);
  const std::string page = fake_.files.Text(kPage);
  struct Case {
    const char* id;
    const char* heading;
    // Begins with a blank because the label is the number followed by the unit, and the comparison
    // is made at its end.
    const char* unit;  // behind the axis' highest value
  };
  const Case cases[] = {
      {"calls", "Calls per day", " calls"},
      {"time", "Connect time per day (minutes)", " min"},
      {"cost", "Cost of outgoing calls per month (EUR)", " EUR"},
      {"hours", "Usage by hour of day (minutes per day)", " min"},
      {"volume", "Transfer volume per day (MB)", " MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::size_t chart = page.find("<title id=\"" + std::string(c.id) + "-t\">");
    ASSERT_NE(chart, std::string::npos);
    // The heading stands before its chart, so the nearest one backwards from the chart's title
    // belongs to it.
    const std::size_t heading = page.rfind("<h2>", chart);
    EXPECT_EQ(page.substr(heading, page.find("</h2>", heading) - heading),
              std::string("<h2>") + c.heading);
    const std::size_t axis = page.find("<g class=\"ya\">", chart);
    const std::size_t end = page.find("</g>", axis);
    // Labels run upwards from zero, so the last one in the group is the highest and carries the
    // unit. Its text lies between the last closing bracket before it and its end tag.
    const std::size_t top = page.rfind("</text>", end);
    const std::string label = page.substr(page.rfind('>', top) + 1, top - page.rfind('>', top) - 1);
    EXPECT_TRUE(label.ends_with(c.unit)) << label;
  }
  const std::size_t volume = page.find("<title id=\"volume-t\">");
  const std::string caption =
      page.substr(page.find("<figcaption>", volume), page.find("</figcaption>", volume) - page.find("<figcaption>", volume));
  // The classes o and i mark outgoing and incoming calls in the other charts. Here they have to be
  // named sent and received, because a day record counts bytes by direction and does not tell who
  // called.
  EXPECT_NE(caption.find("<span class=\"key o\"></span>sent<span class=\"key i\"></span>received"),
            std::string::npos)
      << caption;
  EXPECT_EQ(caption.find("outgoing"), std::string::npos) << caption;
}

}  // namespace
}  // namespace vamo
