#pragma once
// Turns a FidoNet nodelist text into the compiled Version 7 form (NODEX.NDX
// and NODEX.DAT) that the index search and the record decoder read. Used by
// the nodelist_compiler tool, the sample data, the tests and the benchmark.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/node_address.h"

namespace vamo {

struct NodelistEntry {
  NodeAddress address;
  std::string systemName{};
  std::string location{};
  std::string sysopName{};
  std::string phoneNumber{};
  std::uint32_t baudRate = 0;
};

// Reads the lines "keyword,number,name,location,sysop,phone,baud,flags...".
// Zone sets the zone and makes zone:zone/0; Region and Host set the net and
// make net/0; Hub, Pvt, Hold, Down and an empty keyword are nodes of the
// current net; Point is a point of the node above it. Comment lines (";"),
// blank lines and lines with another keyword are skipped; "_" stands for a
// blank in the text fields.
std::vector<NodelistEntry> ParseNodelistText(std::string_view text);

struct CompiledNodelist {
  std::vector<std::uint8_t> index;  // NODEX.NDX
  std::vector<std::uint8_t> data;   // NODEX.DAT
};

// The most entries a tree block holds with its keys (8-byte keys assumed).
inline constexpr int kMaxEntriesPerBlock = 24;

// Builds the B-tree with at most entriesPerBlock entries per block (clamped
// to 1..kMaxEntriesPerBlock), so that a small list still gets inner blocks.
// Names are stored in capitals; characters the packed text cannot hold
// become blanks; every text is cut to 39 characters. A repeated address
// keeps its first entry. Nodes get 6-byte keys, points 8-byte keys.
CompiledNodelist CompileNodelist(std::vector<NodelistEntry> entries,
                                 int entriesPerBlock);

// The text as the compiled record gives it back: capitals, unpackable
// characters as blanks, cut to 39 characters.
std::string PackableText(std::string_view text);

}  // namespace vamo
