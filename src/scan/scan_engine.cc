#include "scan/scan_engine.h"

namespace vamo {

void ScanEngine::TellProgress() {
  linesBeforeProgress_ = kLinesPerProgress;
  if (settings_.progress == nullptr) return;
  const std::uint64_t read = stopOffset_ - startOffset_;
  const std::uint64_t toRead = logSize_ > startOffset_ ? logSize_ - startOffset_ : 0;
  settings_.progress->Update(read, std::max(read, toRead),
                             counts_.outboundCalls + counts_.inboundCalls);
}

// The day's totals not yet in the day file go there, together with the
// portions of the same day written before, as if all came at once.
void ScanEngine::WriteDayPortion(PackedDateTime day) {
  DayPortion& portion = state_.day;
  if (!portion.active) return;
  if (portion.written && portion.written->sum.day == day && portion.totals == DayRecord{})
    return;
  DayRecord whole =
      portion.written ? AddDayCounters(portion.written->sum, portion.totals) : portion.totals;
  whole.day = day;
  if (!dayFile_) {
    if (auto file = os_.files.Open(settings_.dayPath, OpenMode::kReadWriteCreate).file)
      dayFile_ = std::make_unique<WriteBehindFile>(std::move(file));
  }
  const auto written =
      dayFile_ ? PutDayTotals(*dayFile_, whole, portion.written) : std::nullopt;
  if (!written) {
    Fail(settings_.dayPath);
    return;
  }
  portion.written = written;
  portion.totals = DayRecord{};
}

}  // namespace vamo
