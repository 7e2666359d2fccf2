#pragma once
// A call record written back in place, as the node window does when the
// sysop corrects a call's remote address. The write holds the history's
// lock, so it never meets a scan: a scan that ended between reading the
// file's last-write time and setting it back would otherwise see its resume
// mark moved back and add the calls since then a second time.
//
// The record is written only over the call the viewer showed: a file
// replaced since (a backup put back under an open viewer) may be shorter or
// hold another call at that place. And not while a scan that did not end
// left its journal: the journal puts back the bytes it kept of the call
// files, and a correction among them would make it no longer fit.

#include <cstdint>
#include <functional>
#include <string>

#include "history/call_record.h"
#include "platform/file_system.h"

namespace vamo {

struct CallStored {
  // Empty when the record was written or the wait was given up, else the
  // line that says why nothing was stored.
  std::string failure;
  // The user gave up the wait for another run's turn: nothing was written.
  bool givenUp = false;
};

// Writes record as record `index` of the call file at path, keeping the
// file's last-write time (the scan's resume mark on the outbound file), when
// that record is still `shown`. When another run holds the history, this
// one waits for it as waiting says (LockHistoryQuietly).
[[nodiscard]] CallStored StoreCallRecord(FileSystem& files, const std::string& path,
                                         std::uint64_t index, const CallRecord& shown,
                                         const CallRecord& record,
                                         const LockWaiting& waiting = {});

}  // namespace vamo
