#pragma once
// The compiled Version 7 nodelist: an index NODEX.NDX (a B-tree of node
// addresses) and a data file NODEX.DAT (one variable-length record per node).
// All numbers are little-endian.
//
// NODEX.NDX, block n at byte n x block size, every block read as 512 bytes:
//   block 0 (control):  0 u16 block size (0 = empty index)
//                       2 i32 root block number
//   tree block:         0 i32 first child (-1 = leaf block)
//                       4     two further block numbers (unused here)
//                      12 i16 entry count
//                      14     unused
//                      16     entries: 12 bytes in an inner block,
//                             8 bytes in a leaf block
//   entry:              0 u16 key offset within the block
//                       2 u16 key length (6: zone net node, 8: with point)
//                       4 i32 data offset of the node's record in NODEX.DAT
//                       8 i32 child (inner blocks only): keys between this
//                             entry and the next
//   key:                zone, net, node [, point], each i16
//
// NODEX.DAT record:
//   0 i16 zone, 2 i16 net, 4 i16 node, 6..14 further node data (unused),
//   15 P phone length, 16 W password length, 17 S system name length,
//   18 O sysop name length, 19 L location length, 20 K packed text bytes,
//   21 baud rate / 300, 22 phone (P), password (W), packed text (K).
// The packed text holds system name, sysop name and location back to back,
// three characters per 16-bit word as base-40 digits.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/little_endian.h"

namespace vamo::v7 {

inline constexpr std::size_t kBlockBytes = 512;

inline constexpr std::size_t kControlBlockSize = 0;
inline constexpr std::size_t kControlRoot = 2;

inline constexpr std::size_t kBlockFirstChild = 0;
inline constexpr std::size_t kBlockEntryCount = 12;
inline constexpr std::size_t kBlockEntries = 16;
inline constexpr std::size_t kInnerEntryBytes = 12;
inline constexpr std::size_t kLeafEntryBytes = 8;
inline constexpr std::int32_t kLeafMark = -1;

inline constexpr std::size_t kEntryKeyOffset = 0;
inline constexpr std::size_t kEntryKeyLength = 2;
inline constexpr std::size_t kEntryDataOffset = 4;
inline constexpr std::size_t kEntryChild = 8;

inline constexpr std::size_t kNodeKeyBytes = 6;
inline constexpr std::size_t kPointKeyBytes = 8;

inline constexpr std::size_t kRecordZone = 0;
inline constexpr std::size_t kRecordNet = 2;
inline constexpr std::size_t kRecordNode = 4;
inline constexpr std::size_t kRecordPhoneLength = 15;
inline constexpr std::size_t kRecordPasswordLength = 16;
inline constexpr std::size_t kRecordSystemLength = 17;
inline constexpr std::size_t kRecordSysopLength = 18;
inline constexpr std::size_t kRecordLocationLength = 19;
inline constexpr std::size_t kRecordPackedLength = 20;
inline constexpr std::size_t kRecordBaud = 21;
inline constexpr std::size_t kRecordFixedBytes = 22;
// The reader never looks further than this from the start of a record.
inline constexpr std::size_t kRecordReadBytes = 182;

// Base-40 digit d stands for kPackedCharacters[d]; digit 39 has no character.
inline constexpr std::string_view kPackedCharacters =
    " EANROSTILCHBDMUGPKYWFVJXZQ-'0123456789";

// Fields at a position inside a block or record the caller has checked.
inline std::uint16_t GetU16(const std::uint8_t* p) { return LoadU16({p, 2}, 0); }
inline std::int16_t GetI16(const std::uint8_t* p) { return LoadI16({p, 2}, 0); }
inline std::int32_t GetI32(const std::uint8_t* p) { return LoadI32({p, 4}, 0); }
inline void PutU16(std::uint8_t* p, std::uint16_t value) { StoreU16({p, 2}, 0, value); }
inline void PutI32(std::uint8_t* p, std::int32_t value) { StoreI32({p, 4}, 0, value); }

}  // namespace vamo::v7
