/*
 * Stores and prints the block's 16-bit fields by fixed byte offset, leaving all file access to the
 * caller.
 */
#include "mailerstats/mailer_stats_block.h"

#include "base/little_endian.h"

namespace vamo {
namespace {

void Put(MailerStatsBlock& block, std::size_t offset, std::int16_t value) {
  StoreI16(block, offset, value);
}

// Reads as unsigned what Put stored as signed, so a stored -1 prints as 65535.
std::string Field(const MailerStatsBlock& block, std::size_t offset) {
  return std::to_string(LoadU16(block, offset));
}

}  // namespace

void SetDayCounters(MailerStatsBlock& block, const DayRecord& day) {
  Put(block, 18, day.humanCallers);
  Put(block, 20, day.inboundCalls);
  Put(block, 22, day.outboundCalls);
  // Offset 24 is skipped, so the printed Calls/Good pair joins a fresh call count with the good
  // count already in the block.
  Put(block, 26, day.filesReceived);
  Put(block, 28, day.filesSent);
}

std::vector<std::string> MailerStatsLines(const MailerStatsBlock& b) {
  return {
      "New Settings now:",
      "",
      "Day in Month : " + Field(b, 16),
      "BBS/Mail     : " + Field(b, 18) + "/" + Field(b, 20),
      "Calls/Good   : " + Field(b, 22) + "/" + Field(b, 24),
      "FilesIn/out  : " + Field(b, 26) + "/" + Field(b, 28),
      "Lastnode     : " + Field(b, 32) + ":" + Field(b, 34) + "/" +
          Field(b, 36) + "." + Field(b, 38),
  };
}

}  // namespace vamo
