#include "lib/binkd_log_generator.h"

#include <algorithm>
#include <queue>
#include <string>
#include <vector>

#include "lib/pseudo_random.h"

namespace vamo {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Days since 1970-01-01 of a date of the Gregorian calendar.
std::int64_t DaysSinceEpoch(int year, int month, int day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = static_cast<int>(year - era * 400);
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

struct Date {
  int year, month, day;
};

Date DateOf(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int dayOfEra = static_cast<int>(days - era * 146097);
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const int month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  return {static_cast<int>(yearOfEra + era * 400) + (month <= 2), month, day};
}

using Random = PseudoRandom;

// The log's lines in the order of their stamps: the processes of binkd write
// at the same time, so each session's lines are queued when it starts and
// written as the stamps come.
class LogQueue {
 public:
  LogQueue(std::FILE* out, std::int64_t firstDay) : out_(out), firstDay_(firstDay) {}

  // time: seconds since 00:00 of the first day.
  void Add(std::int64_t time, int id, char mark, std::string text) {
    lines_.push({time, order_++, id, mark, std::move(text)});
  }
  // Writes every queued line stamped before time.
  void WriteBefore(std::int64_t time) {
    while (!lines_.empty() && lines_.top().time < time) {
      const Line& line = lines_.top();
      if (line.id == 0) {
        std::fputc('\n', out_);
      } else {
        const Date date = DateOf(firstDay_ + line.time / 86400);
        const auto second = static_cast<int>(line.time % 86400);
        std::fprintf(out_, "%c %02d %s %02d:%02d:%02d [%d] %s\n", line.mark, date.day,
                     kMonths[date.month - 1], second / 3600, second / 60 % 60, second % 60,
                     line.id, line.text.c_str());
      }
      last_ = line.time;
      lines_.pop();
    }
  }
  void WriteAll() { WriteBefore(INT64_MAX); }
  // The stamp of the last line queued or written.
  std::int64_t Latest() const { return std::max(latestQueued_, last_); }
  void NoteQueued(std::int64_t time) { latestQueued_ = std::max(latestQueued_, time); }

  // The remote's clock in its TIME line, its own zone given.
  std::string RemoteClock(std::int64_t time, const char* zone) const {
    const std::int64_t days = firstDay_ + time / 86400;
    const Date date = DateOf(days);
    const auto second = static_cast<int>(time % 86400);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %2d %s %d %02d:%02d:%02d %s",
                  kWeekdays[(days % 7 + 11) % 7], date.day, kMonths[date.month - 1], date.year,
                  second / 3600, second / 60 % 60, second % 60, zone);
    return text;
  }

 private:
  struct Line {
    std::int64_t time, order;
    int id;  // 0: the empty line a new binkd process writes first
    char mark;
    std::string text;
    bool operator>(const Line& other) const {
      return time != other.time ? time > other.time : order > other.order;
    }
  };
  std::FILE* out_;
  std::int64_t firstDay_;
  std::priority_queue<Line, std::vector<Line>, std::greater<>> lines_;
  std::int64_t order_ = 0, last_ = 0, latestQueued_ = 0;
};

struct Link {
  std::string address;            // with @fidonet
  std::vector<std::string> akas;  // more addresses it presents
  std::string name, sysop, place, host, ip, mailer, zone;
};

std::vector<Link> MakeLinks(Random& random, int count) {
  static const std::vector<std::string> kNames = {
      "Bravo Point Net", "Charlie Mail", "Delta BBS", "Echo Station", "Foxtrot Hub",
      "Golf Online", "Hotel Fido", "India Net", "Juliet Mailbox", "Kilo Systems",
      "Lima Outpost", "Mike's Place", "November Link", "Oscar Board", "Papa Node"};
  static const std::vector<std::string> kFirst = {"Bert", "Carla", "Dieter", "Emil", "Frieda",
                                                  "Gerd", "Hanna", "Ivan", "Jutta", "Karl"};
  static const std::vector<std::string> kLast = {"Bravo", "Charlie", "Ivanov", "Meyer",
                                                 "Schmidt", "Novak", "Berg", "Kowalski"};
  static const std::vector<std::string> kPlaces = {
      "Koeln, Germany", "Aachen, Germany", "Moscow, Russia", "Praha, Czech Republic",
      "Wien, Austria", "Riga, Latvia", "Helsinki, Finland", "Bern, Switzerland"};
  static const std::vector<std::string> kMailers = {
      "binkd/1.1a-115/Linux binkp/1.1", "binkd/1.0.4/Win32 binkp/1.1",
      "BinkIT/2.41,JSBinkP/4,sbbs3.19c/Linux binkp/1.1", "Mystic/1.12A47 binkp/1.0",
      "Argus/3.210 binkp/1.0", "binkd/1.1a-112/FreeBSD binkp/1.1"};
  static const std::vector<std::string> kZones = {"+0100", "+0300", "+0200", "+0000"};
  std::vector<Link> links;
  for (int i = 1; i <= count; ++i) {
    Link link;
    const std::string node = std::to_string(i);
    link.address = "2:5020/" + node + "@fidonet";
    if (random.ChancePerMille(300))
      link.akas.push_back("2:5021/" + std::to_string(i * 10) + "@fidonet");
    if (random.ChancePerMille(150)) link.akas.push_back("2:5020/" + node + ".1@fidonet");
    link.name = kNames[static_cast<std::size_t>(i - 1) % kNames.size()];
    if (i > static_cast<int>(kNames.size())) link.name += " " + node;
    link.sysop = random.Pick(kFirst) + " " + random.Pick(kLast);
    link.place = random.Pick(kPlaces);
    link.host = "f" + node + ".n5020.z2.binkp.net";
    link.ip = "203.0.113." + std::to_string(i % 254 + 1);
    link.mailer = random.Pick(kMailers);
    link.zone = random.Pick(kZones);
    links.push_back(std::move(link));
  }
  return links;
}

// One binkd running as a daemon: its server manager takes the calls, its
// client manager polls the links; each session is a process of its own.
class Binkd {
 public:
  Binkd(LogQueue& log, Random& random, BinkdLogTally& tally)
      : log_(log), random_(random), tally_(tally) {}

  // binkd starts (again, after a stop): an empty line, then its managers.
  void Start(std::int64_t t) {
    server_ = NextId();
    client_ = NextId();
    log_.Add(t, 0, ' ', "");
    log_.Add(t, server_, ' ', "BEGIN, binkd/1.1a-115/Linux -q -C /etc/binkd/binkd.cfg");
    log_.Add(t, server_, ' ', "servmgr started");
    log_.Add(t, server_, '-', "servmgr listen on *:24554");
    log_.Add(t, client_, ' ', "clientmgr started");
    log_.NoteQueued(t);
  }
  void Stop(std::int64_t t) {
    log_.Add(t, server_, '!', "got signal #15.");
    log_.NoteQueued(t);
  }

  void Session(std::int64_t t, const Link& link, bool outbound) {
    t_ = t;
    id_ = NextId();
    link_ = &link;
    const int manager = outbound ? client_ : server_;
    if (outbound) {
      Line('+', "call to " + link.address);
      Line(' ', "trying " + link.host + " [" + link.ip + "]:24554...");
      if (random_.ChancePerMille(40)) {
        Wait(1, 20);
        Line('?', "connection to " + link.address + " failed: Connection refused");
        ++tally_.refused;
        Closed(manager);
        return;
      }
      Wait(0, 1);
      Line(' ', "connected");
      Line('+', "outgoing session with " + link.host + " [" + link.ip + "]");
      Line('-', "OPT CRAM-MD5-" + Hex(32));
      Line('+', "Remote requests MD mode");
    } else {
      log_.Add(t_, manager, '-', "incoming from " + link.ip + " (" +
                                     std::to_string(random_.Between(32768, 60999)) + ")");
      Line('+', "incoming session with " + link.host + " [" + link.ip + "]");
    }
    Wait(0, 2);
    Line('-', "SYS " + link.name);
    Line('-', "ZYZ " + link.sysop);
    Line('-', "LOC " + link.place);
    Line('-', "NDL 115200,TCP,BINKP");
    Line('-', "TIME " + log_.RemoteClock(t_, link.zone.c_str()));
    Line('-', "VER " + link.mailer);
    const bool busy = random_.ChancePerMille(20);
    Line('+', "addr: " + link.address + (busy && !outbound ? " (n/a or busy)" : ""));
    for (const std::string& aka : link.akas) Line('+', "addr: " + aka);
    if (busy) {
      Line('?', outbound ? "got M_BSY: Secure AKA " + link.address + " busy"
                         : "Secure AKA " + link.address + " busy, drop the session");
      Done(outbound, false, outbound ? link.address : "?");
      Closed(manager);
      return;
    }
    Line('-', outbound ? "OPT EXTCMD CRYPT GZ" : "OPT NDA EXTCMD CRYPT GZ");
    if (!outbound) Line('+', "Remote supports asymmetric ND mode");
    Line('+', "Remote supports EXTCMD mode");
    Line('+', "Remote requests CRYPT mode");
    Line('+', "Remote supports GZ mode");
    if (random_.ChancePerMille(20)) {
      Line('?', outbound ? "rerror: Bad password"
                         : "`CRAM-MD5-" + Hex(32) + "': incorrect password");
      Done(outbound, false, link.address);
      Closed(manager);
      return;
    }
    Wait(0, 1);
    Line('+', "pwd protected session (MD5)");
    Line('-', "session in CRYPT mode");
    Transfers(outbound, manager);
  }

 private:
  void Line(char mark, const std::string& text) {
    log_.Add(t_, id_, mark, text);
    log_.NoteQueued(t_);
  }
  void Wait(int low, int high) { t_ += random_.Between(low, high); }
  int NextId() {
    pid_ += random_.Between(1, 40);
    if (pid_ > 32767) pid_ = 300 + pid_ % 100;
    return pid_;
  }
  std::string Hex(int digits) {
    std::string text;
    while (static_cast<int>(text.size()) < digits) {
      char part[9];
      std::snprintf(part, sizeof part, "%08x", random_.Next());
      text += part;
    }
    return text.substr(0, static_cast<std::size_t>(digits));
  }

  struct File {
    std::string name;
    int size;
    bool sending;
  };
  File AnyFile(bool sending) {
    static const char* const kDays[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
    const int kind = random_.Between(1, 100);
    if (kind <= 55)
      return {Hex(8) + "." + kDays[random_.Next() % 7] + std::to_string(random_.Between(0, 9)),
              random_.Between(300, 200000), sending};
    if (kind <= 80) return {Hex(8) + ".pkt", random_.Between(200, 8000), sending};
    if (kind <= 92) return {Hex(6) + ".tic", random_.Between(300, 900), sending};
    if (kind <= 97)
      return {"nodediff.a" + std::to_string(random_.Between(10, 99)),
              random_.Between(20000, 130000), sending};
    return {"file" + std::to_string(random_.Between(1, 999)) + ".zip",
            random_.Between(500000, 30000000), sending};
  }

  void Transfers(bool outbound, int manager) {
    std::vector<File> files;
    for (int n = random_.Between(0, 4); n > 0; --n) files.push_back(AnyFile(true));
    for (int n = random_.Between(0, 4); n > 0; --n) files.push_back(AnyFile(false));
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.sending > b.sending; });
    int sentFiles = 0, receivedFiles = 0;
    std::int64_t sentBytes = 0, receivedBytes = 0;
    const int ending = random_.Between(1, 1000);  // 5 per mille killed, 20 reset
    const std::size_t broken = files.empty() ? 0 : random_.Next() % files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
      const File& file = files[i];
      // From a slow line to a fast one: a few KB to half a MB a second.
      const int rate = random_.Between(2, 500) * random_.Between(1, 1000);
      const bool resumed = random_.ChancePerMille(15);
      const int offset = resumed ? file.size / random_.Between(2, 5) : 0;
      if (file.sending) {
        const std::string path = "/var/spool/ftn/outb/" + file.name;
        Line('+', "sending " + path + " as " + file.name + " (" + std::to_string(file.size) +
                      ")");
        if (resumed) Line('+', "sending " + file.name + " from " + std::to_string(offset));
      } else {
        if (resumed)
          Line('+', "have " + std::to_string(offset) + " byte(s) of " + file.name);
        Line('-', "receiving " + file.name + " (" + std::to_string(file.size) +
                      " byte(s), off " + std::to_string(offset) + ")");
      }
      const int seconds = (file.size - offset) / rate + random_.Between(0, 1);
      if (i == broken && ending <= 25) {
        Wait(0, seconds / 2);
        if (ending <= 5) {
          log_.Add(t_, manager, '+', "process " + std::to_string(id_) + " exited by signal 9");
          log_.NoteQueued(t_);
          ++tally_.killed;
          return;
        }
        Line('?', "recv: Connection reset by peer");
        Done(outbound, false, link_->address, sentFiles, receivedFiles, sentBytes, receivedBytes);
        if (outbound) Line(' ', "restoring poll with `d' flavour");
        Closed(manager);
        return;
      }
      t_ += seconds;
      char cps[32];
      std::snprintf(cps, sizeof cps, "%.2f",
                    static_cast<double>(file.size - offset) / std::max(seconds, 1));
      const std::string figures =
          " (" + std::to_string(file.size) + ", " + cps + " CPS, " + link_->address + ")";
      if (file.sending) {
        Line('+', "sent: /var/spool/ftn/outb/" + file.name + figures);
        ++sentFiles;
        sentBytes += file.size;
      } else {
        Line('+', file.name + " -> /var/spool/ftn/inb/" + file.name);
        Line('+', "rcvd: " + file.name + figures);
        ++receivedFiles;
        receivedBytes += file.size;
      }
    }
    Wait(0, 1);
    Done(outbound, true, link_->address, sentFiles, receivedFiles, sentBytes, receivedBytes);
    Closed(manager);
  }

  void Done(bool outbound, bool ok, const std::string& address, int sentFiles = 0,
            int receivedFiles = 0, std::int64_t sentBytes = 0, std::int64_t receivedBytes = 0) {
    const std::string whom = address == "?" ? "?" : (outbound ? "to " : "from ") + address;
    Line('+', "done (" + whom + ", " + (ok ? "OK" : "failed") + ", S/R: " +
                  std::to_string(sentFiles) + "/" + std::to_string(receivedFiles) + " (" +
                  std::to_string(sentBytes) + "/" + std::to_string(receivedBytes) + " bytes))");
    ++(outbound ? tally_.outbound : tally_.inbound);
    if (!ok) ++tally_.failed;
  }
  void Closed(int manager) {
    Line(' ', "session closed, quitting...");
    log_.Add(t_, manager, ' ', "rc(" + std::to_string(id_) + ")=0");
  }

  LogQueue& log_;
  Random& random_;
  BinkdLogTally& tally_;
  int pid_ = 700, server_ = 0, client_ = 0, id_ = 0;
  std::int64_t t_ = 0;
  const Link* link_ = nullptr;
};

}  // namespace

bool WriteBinkdLog(const BinkdLogPlan& plan, std::FILE* out, BinkdLogTally* tally) {
  if (plan.sessions <= 0 || plan.days <= 0 || plan.systems <= 0) return false;
  BinkdLogTally counted;
  Random random(plan.seed);
  const std::vector<Link> links = MakeLinks(random, plan.systems);
  LogQueue log(out, DaysSinceEpoch(plan.lastYear, plan.lastMonth, plan.lastDay) - plan.days + 1);
  Binkd binkd(log, random, counted);
  const std::int64_t span = std::int64_t{plan.days} * 86400;
  binkd.Start(0);
  // binkd is restarted about once a month (an upgrade, a new configuration),
  // when its sessions are over.
  const std::int64_t restartEvery = std::max<std::int64_t>(plan.sessions * 30 / plan.days, 50);
  std::int64_t notBefore = 1;
  for (std::int64_t i = 0; i < plan.sessions; ++i) {
    const std::int64_t slot = span * i / plan.sessions;
    const std::int64_t width = span * (i + 1) / plan.sessions - slot;
    std::int64_t start = slot + random.Between(0, static_cast<int>(width));
    // Many links poll from cron on the quarter hour: sessions come in bursts.
    if (random.ChancePerMille(400)) start = start / 900 * 900 + random.Between(0, 40);
    start = std::max(notBefore, start);
    if (i > 0 && i % restartEvery == 0) {
      const std::int64_t stop = log.Latest() + 1;
      binkd.Stop(stop);
      binkd.Start(stop + 2);
      start = std::max(start, stop + 3);
    }
    if (start >= span - 7200) break;  // the last sessions end on the last day
    log.WriteBefore(start);
    binkd.Session(start, random.Pick(links), random.ChancePerMille(450));
    notBefore = start;
  }
  log.WriteAll();
  if (tally != nullptr) *tally = counted;
  return true;
}

}  // namespace vamo
