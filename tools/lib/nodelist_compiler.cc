/*
 * Parses nodelist text into entries and compiles them into two byte arrays, a B-tree index and the
 * data records it points to. Compilation sorts the entries, drops repeated addresses, encodes one
 * record for each and notes its offset, then hands addresses and offsets to TreeBuilder. The
 * builder relies on that sorted order: it cuts the list into ranges, writes the children before
 * their parent, and refers to blocks by their position in the index, where block 0 is the control
 * block.
 */
#include "lib/nodelist_compiler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <tuple>

#include "base/ascii_case.h"
#include "nodelist/name_case.h"
#include "nodelist/node_record.h"
#include "nodelist/v7_format.h"

namespace vamo {
namespace {

using namespace v7;
using Block = std::array<std::uint8_t, kBlockBytes>;

// Empty fields are kept, so positions stay fixed: ",11,X" gives "", "11" and "X". After the last
// comma, npos - start is a huge count, which substr cuts to the end of the line.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    fields.emplace_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string Blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// Reads leading digits only: "9600x" gives 9600. Text without leading digits, or a number too
// large for 32 bits, gives 0.
std::uint32_t Number(std::string_view text) {
  std::uint32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// fields: keyword, number, name, location, sysop, phone, baud, ...
NodelistEntry Entry(const NodeAddress& address, const std::vector<std::string>& fields) {
  // Reads up to fields[6], so the caller must have checked for at least seven fields. Underscores
  // become blanks in the names but stay in the phone number.
  NodelistEntry entry;
  entry.address = address;
  entry.systemName = Blanks(fields[2]);
  entry.location = Blanks(fields[3]);
  entry.sysopName = Blanks(fields[4]);
  entry.phoneNumber = fields[5];
  entry.baudRate = Number(fields[6]);
  return entry;
}

// Compares the address parts as signed 16-bit numbers, the key order of the index: 40000 counts as
// -25536 and sorts before 1. An unsigned order here would put keys where the search does not look.
auto SortKey(const NodeAddress& a) {
  return std::make_tuple(static_cast<std::int16_t>(a.zone),
                         static_cast<std::int16_t>(a.net),
                         static_cast<std::int16_t>(a.node),
                         static_cast<std::int16_t>(a.point));
}

unsigned PackedDigit(char c) {
  const std::size_t digit = kPackedCharacters.find(c);
  return digit == std::string_view::npos ? 0 : static_cast<unsigned>(digit);
}

// The record is a fixed head, the phone number as plain bytes, then the three names run together
// and packed. The head gives each name's length, which is how a reader can separate them again.
std::vector<std::uint8_t> EncodeRecord(const NodelistEntry& entry) {
  const std::string phone = entry.phoneNumber.substr(0, kMaxNodeText);
  const std::string system = PackableText(entry.systemName);
  const std::string sysop = PackableText(entry.sysopName);
  const std::string location = PackableText(entry.location);
  std::string text = system + sysop + location;
  // Packing takes characters in threes, so the text is filled with blanks, from 10 characters to
  // 12 for example. The name lengths below leave this filling out.
  text.resize((text.size() + 2) / 3 * 3, ' ');

  std::vector<std::uint8_t> record(kRecordFixedBytes);
  PutU16(&record[kRecordZone], entry.address.zone);
  PutU16(&record[kRecordNet], entry.address.net);
  PutU16(&record[kRecordNode], entry.address.node);
  record[kRecordPhoneLength] = static_cast<std::uint8_t>(phone.size());
  record[kRecordPasswordLength] = 0;
  record[kRecordSystemLength] = static_cast<std::uint8_t>(system.size());
  record[kRecordSysopLength] = static_cast<std::uint8_t>(sysop.size());
  record[kRecordLocationLength] = static_cast<std::uint8_t>(location.size());
  // Three characters take two bytes. The longest case, three names of 39, gives 117 / 3 * 2 = 78,
  // which fits the single length byte.
  record[kRecordPackedLength] = static_cast<std::uint8_t>(text.size() / 3 * 2);
  // Speeds are stored in units of 300 and held at 255, so that a large one does not wrap round to
  // a small value.
  record[kRecordBaud] =
      static_cast<std::uint8_t>(std::min<std::uint32_t>(entry.baudRate / 300, 255));
  for (char c : phone) record.push_back(static_cast<std::uint8_t>(c));
  for (std::size_t i = 0; i < text.size(); i += 3) {
    // Three base-40 digits stay below 64000 and so fit 16 bits. Digits 1, 2, 3 give 1600 + 80 + 3
    // = 1683, stored low byte first as 0x93 0x06.
    const unsigned value = PackedDigit(text[i]) * 1600 +
                           PackedDigit(text[i + 1]) * 40 + PackedDigit(text[i + 2]);
    record.push_back(static_cast<std::uint8_t>(value));
    record.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  return record;
}

struct TreeItem {
  NodeAddress address;
  std::int32_t dataOffset;
};

class TreeBuilder {
 public:
  TreeBuilder(const std::vector<TreeItem>& items, int entriesPerBlock)
      : items_(items), perBlock_(static_cast<std::size_t>(entriesPerBlock)) {
    blocks_.emplace_back();  // the control block
  }

  std::vector<std::uint8_t> Build() {
    // The root's number is known only once the whole tree is written, so the control block is
    // filled in afterwards. An empty list still gets a root, a leaf without entries.
    const std::int32_t root = Subtree(0, items_.size());
    PutU16(&blocks_[0][kControlBlockSize], kBlockBytes);
    PutI32(&blocks_[0][kControlRoot], root);
    std::vector<std::uint8_t> index;
    for (const Block& block : blocks_) index.insert(index.end(), block.begin(), block.end());
    return index;
  }

 private:
  // Items [first, first + count) as a subtree of the least height; returns
  // its block number.
  std::int32_t Subtree(std::size_t first, std::size_t count) {
    // What fits into one block becomes a leaf and ends the recursion.
    if (count <= perBlock_)
      return WriteEntries(kLeafMark,
                          {items_.begin() + static_cast<std::ptrdiff_t>(first),
                           items_.begin() + static_cast<std::ptrdiff_t>(first + count)},
                          {});
    // Capacity of one child subtree: one level less than needed for count.
    std::uint64_t childCapacity = perBlock_;
    // A tree one level higher has perBlock_ + 1 children with perBlock_ keys between them: at 20
    // per block the capacities are 20, 440, 9260. The loop stops at the largest child size that
    // still leaves count within a single parent.
    while ((childCapacity + 1) * (perBlock_ + 1) - 1 < count)
      childCapacity = (childCapacity + 1) * (perBlock_ + 1) - 1;
    // Each child but the last is followed by a separator, so this is (count + 1) / (childCapacity
    // + 1) rounded up. For 301 items at 20 per block it gives 322 / 21 = 15 children, and never
    // more than perBlock_ + 1.
    const std::size_t children =
        static_cast<std::size_t>((count + 1 + childCapacity) / (childCapacity + 1));
    // The separators live in the parent and are not shared out. With 301 items and 15 children,
    // 287 remain: two children get 20 items and thirteen get 19.
    const std::size_t below = count - (children - 1);
    std::vector<std::int32_t> childBlocks;
    std::vector<std::size_t> separators;
    std::size_t next = first;
    for (std::size_t c = 0; c < children; ++c) {
      const std::size_t size = below / children + (c < below % children ? 1 : 0);
      childBlocks.push_back(Subtree(next, size));
      next += size;
      // The item between two children becomes the parent's key, greater than all on its left and
      // less than all on its right.
      if (c + 1 < children) separators.push_back(next++);
    }
    return WriteInner(childBlocks, separators);
  }

  std::int32_t WriteInner(const std::vector<std::int32_t>& children,
                          const std::vector<std::size_t>& separators) {
    std::vector<TreeItem> entries;
    for (std::size_t s : separators) entries.push_back(items_[s]);
    // There is one child more than there are separators: the first goes into the block head, and
    // each other child belongs to the key just before it.
    return WriteEntries(children[0], entries,
                        std::vector<std::int32_t>(children.begin() + 1, children.end()));
  }

  std::int32_t WriteEntries(std::int32_t firstChild,
                            const std::vector<TreeItem>& entries,
                            const std::vector<std::int32_t>& children) {
    const bool leaf = firstChild == kLeafMark;
    const std::size_t entryBytes = leaf ? kLeafEntryBytes : kInnerEntryBytes;
    Block block{};
    PutI32(&block[kBlockFirstChild], firstChild);
    PutU16(&block[kBlockEntryCount], static_cast<std::uint16_t>(entries.size()));
    // Keys start right after the entry table and follow one another without gaps; each entry holds
    // its key's offset from the start of the block. The number of entries must be small enough for
    // both parts to fit.
    std::size_t keyAt = kBlockEntries + entries.size() * entryBytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint8_t* entry = &block[kBlockEntries + i * entryBytes];
      const NodeAddress& a = entries[i].address;
      const std::size_t keyLength = a.point == 0 ? kNodeKeyBytes : kPointKeyBytes;
      PutU16(entry + kEntryKeyOffset, static_cast<std::uint16_t>(keyAt));
      PutU16(entry + kEntryKeyLength, static_cast<std::uint16_t>(keyLength));
      PutI32(entry + kEntryDataOffset, entries[i].dataOffset);
      if (!leaf) PutI32(entry + kEntryChild, children[i]);
      PutU16(&block[keyAt], a.zone);
      PutU16(&block[keyAt + 2], a.net);
      PutU16(&block[keyAt + 4], a.node);
      if (keyLength == kPointKeyBytes) PutU16(&block[keyAt + 6], a.point);
      keyAt += keyLength;
    }
    blocks_.push_back(block);
    return static_cast<std::int32_t>(blocks_.size() - 1);
  }

  // Only a reference, so the sorted items must outlive the builder.
  const std::vector<TreeItem>& items_;
  std::size_t perBlock_;
  std::vector<Block> blocks_;
};

}  // namespace

std::string PackableText(std::string_view text) {
  std::string result(text.substr(0, kMaxNodeText));
  // Replaces character for character, so the length changes only through the cut above.
  for (char& c : result) {
    c = AsciiUpper(c);
    if (kPackedCharacters.find(c) == std::string_view::npos) c = ' ';
  }
  return result;
}

std::vector<NodelistEntry> ParseNodelistText(std::string_view text) {
  std::vector<NodelistEntry> entries;
  NodeAddress current;
  bool haveNode = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Accepts both line endings, since a carriage return left on would become part of the last
    // field.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '\x1a') continue;

    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() < 7) continue;
    const std::string keyword = LowerCase(fields[0]);
    // Keeps the low 16 bits only, so 65536 becomes 0.
    const auto number = static_cast<std::uint16_t>(Number(fields[1]));
    if (keyword == "zone") {
      current = {number, number, 0, 0};
    } else if (keyword == "region" || keyword == "host") {
      current = {current.zone, number, 0, 0};
    } else if (keyword.empty() || keyword == "hub" || keyword == "pvt" ||
               keyword == "hold" || keyword == "down") {
      current = {current.zone, current.net, number, 0};
    } else if (keyword == "point") {
      // A point needs a node line before it, and point 0 would repeat the address of the node
      // itself. Points leave current alone, so several in a row belong to the same node.
      if (!haveNode || number == 0) continue;
      entries.push_back(Entry({current.zone, current.net, current.node, number}, fields));
      continue;
    } else {
      continue;
    }
    haveNode = true;
    entries.push_back(Entry(current, fields));
  }
  return entries;
}

CompiledNodelist CompileNodelist(std::vector<NodelistEntry> entries,
                                 int entriesPerBlock) {
  // The sort must be stable: entries with one address end up side by side in their input order,
  // and unique then keeps the first of them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const NodelistEntry& a, const NodelistEntry& b) {
                     return SortKey(a.address) < SortKey(b.address);
                   });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const NodelistEntry& a, const NodelistEntry& b) {
                              return a.address == b.address;
                            }),
                entries.end());

  CompiledNodelist compiled;
  std::vector<TreeItem> items;
  for (const NodelistEntry& entry : entries) {
    // The offset is taken before the record is appended, so it is where that record begins.
    items.push_back({entry.address, static_cast<std::int32_t>(compiled.data.size())});
    const std::vector<std::uint8_t> record = EncodeRecord(entry);
    compiled.data.insert(compiled.data.end(), record.begin(), record.end());
  }
  compiled.index =
      TreeBuilder(items, std::clamp(entriesPerBlock, 1, kMaxEntriesPerBlock)).Build();
  return compiled;
}

}  // namespace vamo
