#pragma once
// Finding calls in a history of any length: a day by binary search (the
// calls are written in time order), an address or a name by one pass.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/packed_date_time.h"
#include "history/call_record.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace vamo {

// The day a typed text names, as 00:00 of it: "dd.mm.yy" as the list shows
// it (years 80-99 are 1980-1999, the others 2000-2079), "d.m.yyyy",
// "yyyy-mm-dd", or "today" (any case); nullopt for other text, a day that
// does not exist, or one a call record cannot hold (before 1980).
std::optional<PackedDateTime> ParseDayText(std::string_view text, const LocalDateTime& today);

struct FoundRecord {
  std::optional<std::int32_t> record;  // nullopt: none
  bool failed = false;                 // a record could not be read
};

// The first of the records 0 to lastRecord whose call ended on the day or
// later, found in about log2(lastRecord) reads; none when every call ended
// before it.
FoundRecord FirstCallFromDay(RandomAccessFile& file, std::int32_t lastRecord,
                             PackedDateTime day);

// The next call after `from` that matches (forward), or the one before it
// (backward), going round at the end; `from` itself when it is the only one.
FoundRecord FindCall(RandomAccessFile& file, std::int32_t lastRecord, std::int32_t from,
                     bool forward, const std::function<bool(const CallRecord&)>& matches);

// True when the text names an address or its beginning (digits, ':', '/'
// and '.' only), false when it is a name to look for.
bool IsAddressText(std::string_view text);

// The text occurs in the name, upper and lower case alike.
bool NameContains(std::string_view name, std::string_view text);

}  // namespace vamo
