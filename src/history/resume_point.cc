/*
 * Turns a scan's stopping place into sealed bytes and back, and decides whether a stored one may
 * still be used. EncodeResumePoint and DecodeResumePoint must agree field by field, since nothing
 * but the leading tag says which fields follow. CheckLog and ShapeOfHistory measure the log and
 * the history as they are now. Reading then narrows in three steps: ReadResumePoint asks for a
 * whole file, ResumePointOfHistory also for the same history, UsableResumePoint also for the same
 * log. A failed step gives nullopt, and no state is kept between calls.
 */
#include "history/resume_point.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "history/byte_fields.h"

namespace vamo {
namespace {

// The only tag EncodeResumePoint writes. A change to the fields or their order needs a new tag,
// with this one joining the older ones that DecodeResumePoint probes for.
constexpr std::string_view kMagic = "VAMORSP6";
// Older layouts: without the earlier log; also without the open sessions;
// also without the dialed address; and also with the resume mark.
constexpr std::string_view kEarlierlessMagic = "VAMORSP5";
constexpr std::string_view kSessionlessMagic = "VAMORSP4";
constexpr std::string_view kUndialedMagic = "VAMORSP3";
constexpr std::string_view kOlderMagic = "VAMORSP2";
constexpr std::size_t kMaxAddressText = 1024;
constexpr std::size_t kMaxSessionText = 255;
// Room for the fixed fields and both address texts, plus the open sessions: three texts of up to
// 255 bytes, each with a 4-byte length, and 17 more make 794 a session, so 4096 + 64 * 794 = 54912
// bytes.
constexpr std::size_t kMaxFileBytes = 4096 + kMaxOpenSessions * (3 * (kMaxSessionText + 4) + 17);

// A call's start as a scan keeps it: hours since midnight, read from the
// log's two-column hour, minute and second fields (0 to 65535 each, as a
// field like "-4" reads).
bool IsTimeOfDay(double hours) {
  // About 66645.45 hours, all three fields at 65535. The bound can't be 24, because a field "-4"
  // reads as 65532 and a scan may really hold such a start.
  constexpr double kLatest = 65535 * (1 + 1 / 60.0 + 1 / 3600.0);
  return std::isfinite(hours) && hours >= 0 && hours <= kLatest;
}

// Goes out at its fixed size with no length before it, so a change of kDayRecordSize changes the
// layout.
void PutDayRecord(FieldWriter& out, const DayRecord& record) {
  out.Bytes(EncodeDayRecord(record));
}

DayRecord GetDayRecord(FieldReader& in) {
  std::array<std::uint8_t, kDayRecordSize> bytes{};
  for (auto& byte : bytes) byte = in.U8();
  return DecodeDayRecord(bytes);
}

// Allocates length bytes before reading, so callers keep it small; CheckLog asks for at most
// kCheckBytes.
std::optional<std::uint64_t> SumOf(RandomAccessFile& file, std::uint64_t offset,
                                   std::uint64_t length) {
  std::vector<std::uint8_t> bytes(length);
  if (!ReadExactly(file, offset, bytes)) return std::nullopt;
  return Fnv1a(bytes);
}

// A missing file counts as length 0 and leaves times as it was, while any other failure to open
// gives nullopt, so an unreadable file is not taken for an empty one. Time, stamp and length come
// from the same open file.
std::optional<std::uint64_t> LengthOf(FileSystem& files, const std::string& path,
                                      HistoryShape* times = nullptr) {
  OpenResult opened = files.Open(path, OpenMode::kRead);
  if (!opened.file) return opened.error == FileError::kNotFound ? std::optional(0) : std::nullopt;
  if (times != nullptr) {
    const auto time = opened.file->ModifiedAt();
    const auto stamp = opened.file->Stamp();
    if (!time || !stamp) return std::nullopt;
    times->outboundTime = *time;
    times->resumeMark = *stamp;
  }
  return opened.file->Size();
}

}  // namespace

// Checks no limits itself: a point with more than kMaxOpenSessions sessions would be written, but
// DecodeResumePoint would refuse it.
std::vector<std::uint8_t> EncodeResumePoint(const ResumePoint& point) {
  FieldWriter out;
  out.Tag(kMagic);
  out.U64(point.log.offset);
  out.U64(point.log.headSum);
  out.U64(point.log.tailSum);
  out.U64(static_cast<std::uint64_t>(point.history.outboundTime.seconds));
  out.U32(point.history.outboundTime.nanoseconds);
  out.U64(point.history.inboundLength);
  out.U64(point.history.outboundLength);
  out.U64(point.history.dayLength);

  const ScanState& state = point.state;
  out.U32(state.skipThrough);
  out.U8(state.sawStamp ? 1 : 0);
  // Keeps the low 16 bits, which decoding widens with their sign: -1 goes out as 65535 and comes
  // back as -1.
  for (const int field : {state.current.year, state.current.month, state.current.day,
                          state.current.hour, state.current.minute, state.current.second})
    out.U16(static_cast<std::uint16_t>(field));
  out.U32(state.current.packed);
  out.U32(state.followingStamp);

  const CallContext& context = state.context;
  out.U8(static_cast<std::uint8_t>(context.direction));
  // The bits, not a rounded number, so that the time read back equals the one written.
  out.U64(std::bit_cast<std::uint64_t>(context.startTime));
  out.Text(context.addressText);
  out.U32(static_cast<std::uint32_t>(context.bytesReceived));
  out.U32(static_cast<std::uint32_t>(context.bytesSent));
  out.U16(context.highCps);
  out.U8(context.filesReceived);
  out.U8(context.filesSent);
  out.Text(context.dialedText);

  PutDayRecord(out, state.day.totals);
  out.U8(state.day.active ? 1 : 0);
  out.U8(state.day.written ? 1 : 0);
  // Without a written day, zeros go out in its place: the fields after it keep their position, and
  // the flag above tells the decoder to drop them.
  const WrittenDay written = state.day.written.value_or(WrittenDay{});
  PutDayRecord(out, written.sum);
  out.U8(written.appended ? 1 : 0);

  out.U32(static_cast<std::uint32_t>(state.sessions.size()));
  for (const OpenSession& session : state.sessions) {
    out.U32(session.id);
    out.U8(static_cast<std::uint8_t>(session.direction));
    out.U64(static_cast<std::uint64_t>(session.startSecond));
    out.U16(session.highCps);
    out.Text(session.system);
    out.Text(session.sysop);
    out.Text(session.location);
  }
  out.U8(static_cast<std::uint8_t>(point.earlier.kind));
  out.U64(point.earlier.whole.offset);
  out.U64(point.earlier.whole.headSum);
  out.U64(point.earlier.whole.tailSum);
  return out.Sealed();
}

std::optional<ResumePoint> DecodeResumePoint(std::span<const std::uint8_t> bytes) {
  ResumePoint point;
  // Each layout lacks all that the newer ones added, so each flag includes the one before:
  // "VAMORSP4" sets sessionless and earlierless but not undialed. Every probe has a reader of its
  // own, so in still starts at the first byte.
  point.olderLayout = FieldReader(bytes).Tag(kOlderMagic);
  const bool undialed = point.olderLayout || FieldReader(bytes).Tag(kUndialedMagic);
  const bool sessionless = undialed || FieldReader(bytes).Tag(kSessionlessMagic);
  const bool earlierless = sessionless || FieldReader(bytes).Tag(kEarlierlessMagic);
  FieldReader in(bytes);
  // Reads the tag found once more to step past it. An unknown tag set no flag, is compared with
  // kMagic here and fails.
  if (!in.Tag(point.olderLayout  ? kOlderMagic
              : undialed         ? kUndialedMagic
              : sessionless      ? kSessionlessMagic
              : earlierless      ? kEarlierlessMagic
                                 : kMagic))
    return std::nullopt;
  point.log.offset = in.U64();
  point.log.headSum = in.U64();
  point.log.tailSum = in.U64();
  if (point.olderLayout) {
    point.history.resumeMark = in.U32();
  } else {
    point.history.outboundTime.seconds = static_cast<std::int64_t>(in.U64());
    point.history.outboundTime.nanoseconds = in.U32();
  }
  point.history.inboundLength = in.U64();
  point.history.outboundLength = in.U64();
  point.history.dayLength = in.U64();

  ScanState& state = point.state;
  state.skipThrough = in.U32();
  state.sawStamp = in.U8() != 0;
  // Fields written from ints as 16 bits; a stamp's fields are small.
  for (int* field : {&state.current.year, &state.current.month, &state.current.day,
                     &state.current.hour, &state.current.minute, &state.current.second})
    *field = static_cast<std::int16_t>(in.U16());
  state.current.packed = in.U32();
  state.followingStamp = in.U32();

  CallContext& context = state.context;
  const std::uint8_t direction = in.U8();
  // Checked before the cast, so that the enum only gets the values 0 and 1.
  if (direction > 1) return std::nullopt;
  context.direction = static_cast<CallDirection>(direction);
  context.startTime = std::bit_cast<double>(in.U64());
  if (!IsTimeOfDay(context.startTime)) return std::nullopt;
  context.addressText = in.Text(kMaxAddressText);
  context.bytesReceived = static_cast<std::int32_t>(in.U32());
  context.bytesSent = static_cast<std::int32_t>(in.U32());
  context.highCps = in.U16();
  context.filesReceived = in.U8();
  context.filesSent = in.U8();
  if (!undialed) context.dialedText = in.Text(kMaxAddressText);

  state.day.totals = GetDayRecord(in);
  state.day.active = in.U8() != 0;
  const bool written = in.U8() != 0;
  WrittenDay writtenDay;
  writtenDay.sum = GetDayRecord(in);
  writtenDay.appended = in.U8() != 0;
  if (written) state.day.written = writtenDay;
  if (!sessionless) {
    const std::uint32_t count = in.U32();
    // Whole() is asked only at the end, so the count may still be damaged here; the limit keeps it
    // from growing the vector without bound.
    if (count > kMaxOpenSessions) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
      OpenSession& session = state.sessions.emplace_back();
      session.id = in.U32();
      const std::uint8_t sessionDirection = in.U8();
      if (sessionDirection > 1) return std::nullopt;
      session.direction = static_cast<CallDirection>(sessionDirection);
      session.startSecond = static_cast<std::int64_t>(in.U64());
      session.highCps = in.U16();
      session.system = in.Text(kMaxSessionText);
      session.sysop = in.Text(kMaxSessionText);
      session.location = in.Text(kMaxSessionText);
    }
  }
  // Older layouts keep the default kNotKept with a zero check. Otherwise kind and size must agree:
  // kKept with size 0 is refused, and so is kNone with size 300.
  if (!earlierless) {
    const std::uint8_t kind = in.U8();
    if (kind > static_cast<std::uint8_t>(EarlierLog::kKept)) return std::nullopt;
    point.earlier.kind = static_cast<EarlierLog>(kind);
    point.earlier.whole.offset = in.U64();
    point.earlier.whole.headSum = in.U64();
    point.earlier.whole.tailSum = in.U64();
    // Only a file that held a line is kept as the earlier one.
    if ((point.earlier.kind == EarlierLog::kKept) != (point.earlier.whole.offset > 0))
      return std::nullopt;
  }
  // The single reads above are not checked one by one; this is where short or damaged input is
  // turned away.
  if (!in.Whole()) return std::nullopt;
  // A day said to be in the day file needs a record there: a scan going on
  // from such a point could never write the day, and every run would fail.
  if (written && point.history.dayLength < kDayRecordSize) return std::nullopt;
  return point;
}

std::optional<LogCheck> CheckLog(RandomAccessFile& log, std::uint64_t offset) {
  const auto size = log.Size();
  if (!size || *size < offset) return std::nullopt;
  // With offset 1000 the sums cover bytes 0 to 255 and 744 to 999; with offset 100 both cover 0 to
  // 99. Since length never exceeds offset, the subtraction below can't wrap. Bytes from offset on
  // don't count, so a log that has grown still fits.
  const std::uint64_t length = std::min(offset, kCheckBytes);
  const auto head = SumOf(log, 0, length);
  const auto tail = SumOf(log, offset - length, length);
  if (!head || !tail) return std::nullopt;
  return LogCheck{offset, *head, *tail};
}

std::optional<HistoryShape> ShapeOfHistory(FileSystem& files, const std::string& inbound,
                                           const std::string& outbound,
                                           const std::string& days,
                                           std::string* failedPath) {
  // Names only the first file that fails; on success failedPath is left untouched.
  const auto failed = [failedPath](const std::string& path) {
    if (failedPath != nullptr) *failedPath = path;
    return std::nullopt;
  };
  HistoryShape shape;
  const auto outboundLength = LengthOf(files, outbound, &shape);
  if (!outboundLength) return failed(outbound);
  const auto inboundLength = LengthOf(files, inbound);
  if (!inboundLength) return failed(inbound);
  const auto dayLength = LengthOf(files, days);
  if (!dayLength) return failed(days);
  shape.inboundLength = *inboundLength;
  shape.outboundLength = *outboundLength;
  shape.dayLength = *dayLength;
  return shape;
}

std::optional<ResumePoint> ReadResumePoint(FileSystem& files, const std::string& path) {
  OpenResult opened = files.Open(path, OpenMode::kReadNoLink);
  if (!opened.file) return std::nullopt;
  const auto size = opened.file->Size();
  // Tested before the buffer is allocated, so an oversized file is never loaded.
  if (!size || *size > kMaxFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(*size);
  if (!ReadExactly(*opened.file, 0, bytes)) return std::nullopt;
  return DecodeResumePoint(bytes);
}

std::optional<ResumePoint> ResumePointOfHistory(FileSystem& files, const std::string& path,
                                                const HistoryShape& history) {
  std::optional<ResumePoint> point = ReadResumePoint(files, path);
  if (!point) return std::nullopt;
  // A copy, so the point returned keeps the fields it was read with.
  HistoryShape kept = point->history;
  if (point->olderLayout) {
    // The comparison below leaves out resumeMark, so it is compared here. Once it agrees, the
    // present time fills the field this layout lacks, and only the three lengths are left to
    // differ.
    if (kept.resumeMark != history.resumeMark) return std::nullopt;
    kept.outboundTime = history.outboundTime;
  }
  if (kept != history) return std::nullopt;
  return point;
}

std::optional<ResumePoint> UsableResumePoint(FileSystem& files, const std::string& path,
                                             RandomAccessFile& log,
                                             const HistoryShape& history) {
  std::optional<ResumePoint> point = ResumePointOfHistory(files, path, history);
  // An empty result from CheckLog equals no check, so a log that is too short or unreadable is
  // refused as well. The log is read only after the history has fitted.
  if (!point || CheckLog(log, point->log.offset) != point->log) return std::nullopt;
  return point;
}

}  // namespace vamo
