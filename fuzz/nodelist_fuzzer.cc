// Index search and record decoding on arbitrary bytes.
//
// Input: search address (zone, net, node, point; 2 bytes each, little-endian),
// the index length n (4 bytes), n bytes of NODEX.NDX, and the rest as
// NODEX.DAT. The seeds are written by "nodelist_compiler seed".
//
// Besides crashes and hangs, the fuzzer checks that the search from memory
// and the search with one read per level agree.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "nodelist/index_search.h"
#include "nodelist/name_case.h"
#include "nodelist/node_record.h"
#include "nodelist/v7_format.h"
#include "platform/bytes_in_memory.h"

namespace {

using namespace vamo;

void Decode(std::span<const std::uint8_t> record) {
  if (const auto info = DecodeNodeRecord(record)) {
    if (info->systemName.size() > kMaxNodeText || info->phoneNumber.size() > kMaxNodeText)
      std::abort();
    ProperCase(info->sysopName);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  const NodeAddress address{v7::GetU16(data), v7::GetU16(data + 2), v7::GetU16(data + 4),
                            v7::GetU16(data + 6)};
  const std::span<const std::uint8_t> rest(data + 12, size - 12);
  const std::size_t indexLength =
      std::min<std::size_t>(static_cast<std::uint32_t>(v7::GetI32(data + 8)), rest.size());
  const auto index = rest.first(indexLength);
  const auto records = rest.subspan(indexLength);

  MemoryBlockSource memory(index);
  const NodeOffsetResult fromMemory = FindNodeOffset(memory, address);
  BytesInMemory file(index);
  FileBlockSource perLevel(file);
  const NodeOffsetResult fromFile = FindNodeOffset(perLevel, address);
  if (fromMemory.offset != fromFile.offset ||
      fromMemory.end.has_value() != fromFile.end.has_value())
    std::abort();

  if (fromMemory.offset >= 0 &&
      static_cast<std::size_t>(fromMemory.offset) < records.size()) {
    const auto start = static_cast<std::size_t>(fromMemory.offset);
    Decode(records.subspan(start, std::min(v7::kRecordReadBytes, records.size() - start)));
  }
  Decode(records);
  return 0;
}
