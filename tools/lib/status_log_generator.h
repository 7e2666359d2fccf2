#pragma once
// Made-up BinkleyTerm status logs between the nodes of a nodelist text:
// outbound and inbound calls, rings, human callers, failed dials, session
// chatter, transfers both ways, unknown systems, points and calls over
// midnight, in the mailer's fixed columns. The same plan gives the same log.
// For the sample mailer directory, the tests and the benchmarks.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lib/nodelist_compiler.h"

namespace vamo {

struct StatusLogPlan {
  std::int64_t calls = 0;
  int days = 1;           // the log covers this many days ...
  int lastYear = 1993;    // ... ending on this date
  int lastMonth = 1;
  int lastDay = 1;
  std::uint32_t seed = 1993;
  // 0: the calls go to and come from any node of the nodelist. Otherwise
  // only this many nodes, spread over the nodelist, and their points: the
  // few hundred systems a mailer really exchanges mail with.
  int systems = 0;
  // The last line, "Waiting for calls", this many seconds after the start
  // of the last day; 86400 puts it at midnight after it, so that a scan
  // meets the next day and stores the last day's totals.
  std::int64_t closingSecond = 86399;
  // A mailer's day instead of calls spread evenly over the log: most calls
  // fall into the night mail hours and the evening, outbound calls mostly
  // poll a few systems, transfers take minutes, and in the evening some
  // callers are people for the BBS. The sample mailer directory uses it, so
  // that its charts have something to show.
  bool mailerDay = false;
  // With mailerDay: the three systems called most are the first ones whose
  // phone number begins with this (the first three of the nodelist when none
  // does), and a system far away, one whose number begins with
  // weeklyPollPrefix, is polled once a week in the night mail hours.
  std::string favouritePrefix;
  std::string weeklyPollPrefix;
  // A very regular log instead: every call an outbound call to one of five
  // systems in the same six lines (dialing, connect, the remote system, one
  // file sent and its rate, the end) - few message kinds, every call alike.
  bool regular = false;
};

// What the log holds of one day, counted as the scanner counts it: calls by
// the day of their "End of" line, connections by their "Connect" line.
struct StatusLogDay {
  int year = 0, month = 0, day = 0;
  int connects = 0;
  int outboundCalls = 0;
  int goodOutboundCalls = 0;  // outbound calls that moved a file
  NodeAddress lastRemote{};   // of the last call that ended on the day
};

// Writes the log of plan to out. The calls go to and come from nodes with a
// phone number (an "-Unpublished-" node cannot be dialled, nor priced); some
// inbound calls come from points and from systems the nodelist does not
// list. Zone, region and net coordinators are left out.
// When days is given it receives one entry per day the log touches. False
// when entries holds no node with a phone number.
[[nodiscard]] bool WriteStatusLog(const std::vector<NodelistEntry>& entries,
                                  const StatusLogPlan& plan, std::FILE* out,
                                  std::vector<StatusLogDay>* days = nullptr);

}  // namespace vamo
