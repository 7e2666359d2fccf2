#pragma once
// The daily-statistics block at the start of the mailer's schedule file
// BINKLEY.SCD. Only these 40 bytes are ever read or written; the mailer owns
// the rest of the file.
//
// Every field is a 16-bit little-endian number, shown unsigned:
//
//   offset  width  content                          on update
//        0     16  mailer's own                      kept
//       16      2  day in month                      kept
//       18      2  human callers ("BBS")             day's humanCallers
//       20      2  inbound mail calls ("Mail")       day's inboundCalls
//       22      2  outbound calls ("Calls")          day's outboundCalls
//       24      2  good calls ("Good")               kept
//       26      2  files in                          day's filesReceived
//       28      2  files out                         day's filesSent
//       30      2  mailer's own                      kept
//       32      8  last node: zone, net, node, point kept

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/day_record.h"

namespace vamo {

inline constexpr std::size_t kMailerStatsBlockSize = 40;
using MailerStatsBlock = std::array<std::uint8_t, kMailerStatsBlockSize>;

// Copies the five counters of the day into the block; every other byte stays.
void SetDayCounters(MailerStatsBlock& block, const DayRecord& day);

// The printout of the block after an update, one entry per line.
std::vector<std::string> MailerStatsLines(const MailerStatsBlock& block);

}  // namespace vamo
