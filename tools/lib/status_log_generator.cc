#include "lib/status_log_generator.h"

#include <algorithm>
#include <string>

#include "lib/pseudo_random.h"

namespace vamo {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Date {
  int year, month, day;
};

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

Date NextDay(Date d) {
  if (++d.day > DaysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

Date PreviousDay(Date d) {
  if (--d.day < 1) {
    if (--d.month < 1) {
      d.month = 12;
      --d.year;
    }
    d.day = DaysInMonth(d.year, d.month);
  }
  return d;
}

using Random = PseudoRandom;

class LogWriter {
 public:
  LogWriter(std::FILE* out, Date first, std::vector<StatusLogDay>* days)
      : out_(out), first_(first), days_(days) {
    NoteDay();
  }

  // time: seconds since 00:00 of the first day.
  void Line(char mark, std::int64_t time, const std::string& message) {
    const auto day = static_cast<int>(time / 86400);
    while (dayIndex_ < day) {
      current_ = NextDay(current_);
      ++dayIndex_;
      NoteDay();
    }
    const auto second = static_cast<int>(time % 86400);
    std::fprintf(out_, "%c %02d %s %02d:%02d:%02d BINK %s\n", mark, current_.day,
                 kMonths[current_.month - 1], second / 3600, second / 60 % 60,
                 second % 60, message.c_str());
  }

  // The tally of the day of the line last written.
  StatusLogDay* Today() { return days_ != nullptr ? &days_->back() : nullptr; }

 private:
  void NoteDay() {
    if (days_ == nullptr) return;
    StatusLogDay day;
    day.year = current_.year;
    day.month = current_.month;
    day.day = current_.day;
    days_->push_back(day);
  }

  std::FILE* out_;
  Date first_;
  std::vector<StatusLogDay>* days_;
  Date current_ = first_;
  int dayIndex_ = 0;
};

std::string Address(const NodeAddress& a) {
  std::string text = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" +
                     std::to_string(a.node);
  if (a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

std::string PacketName(Random& random, const char* suffix) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X%s", random.Next(), suffix);
  return name;
}

// How the calls of one stretch of time look; the defaults give the evenly
// spread log of the tests and benchmarks.
struct CallStyle {
  int outboundPercent = 55;
  int humanPercent = 6;  // of the inbound calls
  int largestFile = 120000;
  int smallestFile = 300;
  // Outbound calls go to these systems this often, inbound calls come from
  // them half as often.
  const std::vector<NodelistEntry>* favourites = nullptr;
  int favouritePercent = 0;
};

class CallWriter {
 public:
  CallWriter(LogWriter& log, Random& random,
             const std::vector<NodelistEntry>& dialable,
             const std::vector<NodelistEntry>& points)
      : log_(log), random_(random), dialable_(dialable), points_(points) {}

  // One call starting at time that must be over before limit.
  void Call(std::int64_t time, std::int64_t limit) {
    limit_ = limit;
    const int kind = random_.Between(1, 100);
    if (kind <= style.outboundPercent) {
      Outbound(time);
    } else {
      Inbound(time);
    }
  }

  CallStyle style;

 private:
  std::int64_t Later(std::int64_t time, int low, int high) {
    const std::int64_t next = time + random_.Between(low, high);
    return next < limit_ ? next : limit_;
  }

  // A caller: any node with a phone number, now and then a system the
  // nodelist does not list.
  const NodelistEntry& AnyCaller() {
    if (random_.Chance(1)) return Stranger();
    return dialable_[random_.Next() % dialable_.size()];
  }

  // A system the nodelist does not list (yet).
  const NodelistEntry& Stranger() {
    stranger_.address = {2, static_cast<std::uint16_t>(random_.Between(9000, 9099)),
                         static_cast<std::uint16_t>(random_.Between(1, 99)), 0};
    stranger_.systemName = "New System";
    return stranger_;
  }

  // A favourite system percent of the time, when the style has any.
  const NodelistEntry* Favourite(int percent) {
    if (style.favourites == nullptr || style.favourites->empty() || !random_.Chance(percent))
      return nullptr;
    return &(*style.favourites)[random_.Next() % style.favourites->size()];
  }

  void Outbound(std::int64_t t) {
    const NodelistEntry* favourite = Favourite(style.favouritePercent);
    const NodelistEntry& remote =
        favourite != nullptr ? *favourite : dialable_[random_.Next() % dialable_.size()];
    log_.Line('+', t, "Dialing " + Address(remote.address));
    if (random_.Chance(10)) {
      t = Later(t, 20, 45);
      log_.Line(' ', t, random_.Chance(50) ? "No carrier" : "Busy");
      return;
    }
    Session(Later(t, 15, 30), remote, false);
  }

  void Inbound(std::int64_t t) {
    if (random_.Chance(75)) {
      log_.Line('#', t, "Ring");
    } else {
      log_.Line(':', t, "Incoming call at 14400");
    }
    if (random_.Chance(style.humanPercent)) {
      t = Later(t, 5, 12);
      log_.Line(':', t, "Connect 2400");
      t = Later(t, 1, 3);
      log_.Line('+', t, "Spawning BBS, please wait");
      log_.Line(' ', Later(t, 60, 1800), "Returned from BBS");
      return;
    }
    const NodelistEntry* favourite = Favourite(style.favouritePercent / 2);
    const NodelistEntry& remote =
        favourite != nullptr                     ? *favourite
        : !points_.empty() && random_.Chance(15) ? points_[random_.Next() % points_.size()]
                                                 : AnyCaller();
    Session(Later(t, 5, 12), remote, true);
  }

  void Session(std::int64_t t, const NodelistEntry& remote, bool inbound) {
    static const char* const kSpeeds[] = {"2400", "9600", "14400/ARQ/V32BIS",
                                          "16800/ARQ/HST", "19200/ARQ/V32TERBO"};
    log_.Line(':', t, std::string("Connect ") + kSpeeds[random_.Next() % 5]);
    if (StatusLogDay* day = log_.Today()) ++day->connects;
    const int chatter = random_.Between(1, 100);
    if (chatter <= 8) {
      t = Later(t, 1, 3);
      log_.Line(':', t, "Intro: Welcome, please wait");
    } else if (chatter <= 12) {
      t = Later(t, 1, 3);
      log_.Line(':', t, "CRC error in received EMSI packet");
    } else if (chatter <= 20) {
      t = Later(t, 1, 2);
      log_.Line(':', t, "Modem reports V.42bis");
    } else if (chatter <= 23) {
      t = Later(t, 5, 10);
      log_.Line(':', t, "Timeout waiting for EMSI, trying FTS-0001");
    }
    t = Later(t, 1, 4);
    if (random_.Chance(2)) {
      log_.Line('+', t, "Unknown mailer, no address given");
    } else {
      const std::string domain = random_.Chance(50) ? "@fidonet" : "";
      log_.Line('+', t, remote.systemName + " (" + Address(remote.address) + domain + ")");
    }
    if (random_.Chance(30)) {
      t = Later(t, 0, 1);
      log_.Line(' ', t, inbound ? "Remote is using BinkleyTerm 2.50"
                                : "Sending mail for " + Address(remote.address));
    }
    const int received = random_.Between(0, inbound ? 2 : 3);
    const int sent = random_.Between(0, inbound ? 3 : 2);
    bool movedFile = false;
    for (int i = 0; i < received + sent; ++i) {
      const bool receiving = i < received;
      const int cps = random_.Between(180, 1900);
      const int bytes =
          random_.Chance(3) ? 0 : random_.Between(style.smallestFile, style.largestFile);
      t = Later(t, 1 + bytes / cps, 2 + bytes / cps);
      log_.Line(random_.Chance(50) ? '+' : '*', t,
                "CPS: " + std::to_string(cps) + " (" + std::to_string(bytes) + " bytes)");
      if (bytes == 0) continue;
      movedFile = true;
      log_.Line('*', t, receiving ? "Received-Z " + PacketName(random_, ".PKT")
                                  : "Sent-Z " + PacketName(random_, ".MO0"));
    }
    log_.Line('*', Later(t, 1, 5), "End of connection attempt");
    if (StatusLogDay* day = log_.Today()) {
      day->lastRemote = remote.address;
      if (!inbound) {
        ++day->outboundCalls;
        if (movedFile) ++day->goodOutboundCalls;
      }
    }
  }

  LogWriter& log_;
  Random& random_;
  const std::vector<NodelistEntry>& dialable_;
  const std::vector<NodelistEntry>& points_;
  std::int64_t limit_ = 0;
  NodelistEntry stranger_;
};

// A mailer can dial only a node whose entry gives a number, not
// "-Unpublished-".
bool HasPhoneNumber(const NodelistEntry& entry) {
  return !entry.phoneNumber.empty() && entry.phoneNumber[0] >= '0' &&
         entry.phoneNumber[0] <= '9';
}

// A mailer's day, hour by hour: how many calls of a day fall into the hour
// (a weight), how many of them are outbound, and how many of the inbound
// ones are people for the BBS. The night mail hours poll the hub and take
// the downlinks' calls; the evening brings callers, people among them.
struct HourProfile {
  int weight, outboundPercent, humanPercent;
};
constexpr HourProfile kMailerHours[24] = {
    {2, 45, 5},  {4, 55, 0},  {7, 60, 0},  {8, 60, 0},  {6, 55, 0},  {3, 50, 0},
    {1, 50, 0},  {1, 50, 5},  {1, 50, 5},  {1, 50, 5},  {1, 50, 5},  {1, 50, 5},
    {1, 50, 5},  {1, 50, 5},  {1, 50, 5},  {1, 50, 5},  {1, 50, 5},  {2, 35, 15},
    {3, 30, 20}, {4, 25, 20}, {5, 25, 20}, {5, 30, 20}, {4, 35, 15}, {3, 40, 10}};
// A day has this many slots of 20 minutes; a call starts early in its slot
// and ends before the next call starts.
constexpr int kSlotsPerDay = 72;
constexpr int kSlotSeconds = 86400 / kSlotsPerDay;

// The dialable systems whose phone number begins with prefix, at most
// count of them (none for an empty prefix).
std::vector<NodelistEntry> NumbersBeginning(const std::vector<NodelistEntry>& dialable,
                                            const std::string& prefix, std::size_t count) {
  std::vector<NodelistEntry> found;
  for (const NodelistEntry& entry : dialable) {
    if (prefix.empty() || found.size() == count) break;
    if (entry.phoneNumber.rfind(prefix, 0) == 0) found.push_back(entry);
  }
  return found;
}

// The start of every call of a mailer's days, in time order: each day's
// share of the calls in distinct slots drawn by the hour's weight.
std::vector<std::int64_t> MailerDayStarts(Random& random, std::int64_t calls, int days) {
  int totalWeight = 0;
  for (const HourProfile& hour : kMailerHours) totalWeight += hour.weight * 3;
  std::vector<std::int64_t> starts;
  for (int day = 0; day < days; ++day) {
    std::int64_t count = calls * (day + 1) / days - calls * day / days;
    if (count > kSlotsPerDay) count = kSlotsPerDay;
    std::vector<bool> taken(kSlotsPerDay, false);
    std::vector<std::int64_t> today;
    for (std::int64_t i = 0; i < count; ++i) {
      int slot = 0;
      for (int tries = 0; tries < 1000; ++tries) {
        int pick = random.Between(0, totalWeight - 1);
        for (slot = 0; pick >= kMailerHours[slot / 3].weight; ++slot)
          pick -= kMailerHours[slot / 3].weight;
        if (!taken[slot]) break;
      }
      while (taken[slot]) slot = (slot + 1) % kSlotsPerDay;
      taken[slot] = true;
      today.push_back(std::int64_t{day} * 86400 + std::int64_t{slot} * kSlotSeconds +
                      1 + random.Between(0, 180));
    }
    std::sort(today.begin(), today.end());
    starts.insert(starts.end(), today.begin(), today.end());
  }
  return starts;
}

// Keeps count nodes taken at even steps through the nodelist, and the points
// of those nodes.
void KeepSystems(std::size_t count, std::vector<NodelistEntry>& dialable,
                 std::vector<NodelistEntry>& points) {
  std::vector<NodelistEntry> kept;
  for (std::size_t i = 0; i < count; ++i) kept.push_back(dialable[i * dialable.size() / count]);
  const auto isKept = [&kept](const NodeAddress& a) {
    for (const NodelistEntry& entry : kept)
      if (entry.address.zone == a.zone && entry.address.net == a.net &&
          entry.address.node == a.node)
        return true;
    return false;
  };
  std::vector<NodelistEntry> keptPoints;
  for (const NodelistEntry& point : points)
    if (isKept(point.address)) keptPoints.push_back(point);
  dialable = std::move(kept);
  points = std::move(keptPoints);
}

}  // namespace

bool WriteStatusLog(const std::vector<NodelistEntry>& entries,
                    const StatusLogPlan& plan, std::FILE* out,
                    std::vector<StatusLogDay>* days) {
  std::vector<NodelistEntry> dialable, points;
  for (const NodelistEntry& entry : entries) {
    if (entry.address.node == 0) continue;  // zone, region and net coordinators
    if (entry.address.point != 0)
      points.push_back(entry);
    else if (HasPhoneNumber(entry))
      dialable.push_back(entry);
  }
  if (dialable.empty() || plan.calls <= 0 || plan.days <= 0) return false;
  if (plan.systems > 0 && static_cast<std::size_t>(plan.systems) < dialable.size())
    KeepSystems(static_cast<std::size_t>(plan.systems), dialable, points);
  if (days != nullptr) days->clear();
  Date first{plan.lastYear, plan.lastMonth, plan.lastDay};
  for (int i = 1; i < plan.days; ++i) first = PreviousDay(first);

  Random random(plan.seed);
  LogWriter log(out, first, days);
  CallWriter writer(log, random, dialable, points);
  const std::int64_t calls = plan.calls;
  const std::int64_t span = std::int64_t{plan.days} * 86400;
  log.Line('+', 0, "Begin, BinkleyTerm Version 2.50");
  if (plan.mailerDay) {
    std::vector<NodelistEntry> favourites = NumbersBeginning(dialable, plan.favouritePrefix, 3);
    if (favourites.empty())
      favourites.assign(dialable.begin(),
                        dialable.begin() + std::min<std::ptrdiff_t>(3, std::ssize(dialable)));
    const std::vector<NodelistEntry> farAway =
        NumbersBeginning(dialable, plan.weeklyPollPrefix, dialable.size());
    const std::vector<std::int64_t> starts = MailerDayStarts(random, calls, plan.days);
    // Echomail packets and file attaches of a busy node: calls of minutes.
    writer.style.smallestFile = 20000;
    writer.style.largestFile = 400000;
    std::int64_t lastWeeklyPoll = -7;
    const std::int64_t closing = span - 86400 + plan.closingSecond;
    for (std::size_t i = 0; i < starts.size() && starts[i] < closing; ++i) {
      const std::int64_t day = starts[i] / 86400;
      const int hourOfDay = static_cast<int>(starts[i] % 86400 / 3600);
      const HourProfile& hour = kMailerHours[hourOfDay];
      writer.style.outboundPercent = hour.outboundPercent;
      writer.style.humanPercent = hour.humanPercent;
      writer.style.favourites = &favourites;
      writer.style.favouritePercent = 75;
      if (!farAway.empty() && day - lastWeeklyPoll >= 7 && hourOfDay >= 2) {
        lastWeeklyPoll = day;
        writer.style.outboundPercent = 100;
        writer.style.favourites = &farAway;
        writer.style.favouritePercent = 100;
      }
      const std::int64_t next = i + 1 < starts.size() ? std::min(starts[i + 1], closing) : closing;
      writer.Call(starts[i], next - 1);
    }
    log.Line(' ', closing, "Waiting for calls");
    return true;
  }
  if (plan.regular) {
    const std::size_t few = std::min<std::size_t>(5, dialable.size());
    for (std::int64_t i = 0; i < calls; ++i) {
      const std::int64_t start = span * i / calls;
      const std::int64_t width = span * (i + 1) / calls - start;
      const NodelistEntry& remote = dialable[static_cast<std::size_t>(i) % few];
      log.Line('+', start + 1, "Dialing " + Address(remote.address));
      log.Line(':', start + width * 3 / 8, "Connect 14400");
      log.Line('+', start + width * 4 / 8,
               remote.systemName + " (" + Address(remote.address) + ")");
      log.Line('*', start + width * 6 / 8, "CPS: 1600 (24000 bytes)");
      log.Line('*', start + width * 6 / 8, "Sent-Z " + PacketName(random, ".MO0"));
      log.Line('*', start + width * 7 / 8, "End of connection attempt");
      if (StatusLogDay* day = log.Today()) {
        ++day->connects;
        ++day->outboundCalls;
        ++day->goodOutboundCalls;
        day->lastRemote = remote.address;
      }
    }
    log.Line(' ', span - 86400 + plan.closingSecond, "Waiting for calls");
    return true;
  }
  for (std::int64_t i = 0; i < calls; ++i) {
    // Every call has a slot of its own; it starts in the first half.
    const std::int64_t start = span * i / calls;
    const std::int64_t end = span * (i + 1) / calls;
    std::int64_t time = start + 1 + random.Next() % ((end - start) / 2 + 1);
    // Now and then a call runs over midnight.
    const std::int64_t midnight = (start / 86400 + 1) * 86400;
    if (midnight - 40 > start && midnight + 60 < end && random.Chance(50))
      time = midnight - 40;
    writer.Call(time, end - 1 > time ? end - 1 : time);
  }
  log.Line(' ', span - 86400 + plan.closingSecond, "Waiting for calls");
  return true;
}

}  // namespace vamo
