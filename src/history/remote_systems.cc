/*
 * Keeps the systems' words in a map by packed address and carries them to and from their file.
 * AddRemoteSystems reads the file, merges the newer words over it and writes the whole again
 * through ReplacingFile. Decoding puts each entry through Put, so the limits that hold in memory
 * hold for a file's content too.
 */
#include "history/remote_systems.h"

#include "history/byte_fields.h"
#include "platform/replacing_file.h"

namespace vamo {
namespace {

constexpr std::string_view kMagic = "VAMORMT1";
constexpr std::size_t kAddressBytes = 8;
constexpr std::size_t kMaxFileBytes =
    16 + RemoteSystems::kMaxSystems * (kAddressBytes + 3 * (4 + RemoteSystems::kMaxWords));

// The zone takes the highest bits and the point the lowest, so the map's key order is address
// order: zone 1, net 2, node 3, point 4 give 0x0001000200030004.
std::uint64_t KeyOf(const NodeAddress& address) {
  return std::uint64_t{address.zone} << 48 | std::uint64_t{address.net} << 32 |
         std::uint64_t{address.node} << 16 | address.point;
}

NodeAddress AddressOf(std::uint64_t key) {
  return NodeAddress{static_cast<std::uint16_t>(key >> 48), static_cast<std::uint16_t>(key >> 32),
                     static_cast<std::uint16_t>(key >> 16), static_cast<std::uint16_t>(key)};
}

std::string Cut(std::string text) {
  if (text.size() > RemoteSystems::kMaxWords) text.resize(RemoteSystems::kMaxWords);
  return text;
}

}  // namespace

const RemoteSystem* RemoteSystems::Find(const NodeAddress& address) const {
  const auto found = systems_.find(KeyOf(address));
  return found == systems_.end() ? nullptr : &found->second;
}

void RemoteSystems::Put(const NodeAddress& address, RemoteSystem words) {
  // A session that told nothing leaves the older words standing.
  if (words.empty()) return;
  const std::uint64_t key = KeyOf(address);
  // A full table still takes newer words for an address it already has.
  if (systems_.size() >= kMaxSystems && !systems_.contains(key)) return;
  // The three are replaced together: if only the sysop is told now, the older system name and
  // location go.
  systems_[key] = RemoteSystem{Cut(std::move(words.system)), Cut(std::move(words.sysop)),
                               Cut(std::move(words.location))};
}

void RemoteSystems::Merge(const RemoteSystems& newer) {
  for (const auto& [key, words] : newer.systems_) Put(AddressOf(key), words);
}

std::vector<std::pair<NodeAddress, const RemoteSystem*>> RemoteSystems::All() const {
  std::vector<std::pair<NodeAddress, const RemoteSystem*>> all;
  all.reserve(systems_.size());
  // The pointers lead into the map: they hold while this object lives and their entries stay in
  // it.
  for (const auto& [key, words] : systems_) all.emplace_back(AddressOf(key), &words);
  return all;
}

std::vector<std::uint8_t> EncodeRemoteSystems(const RemoteSystems& systems) {
  FieldWriter out;
  out.Tag(kMagic);
  const auto all = systems.All();
  out.U32(static_cast<std::uint32_t>(all.size()));
  for (const auto& [address, words] : all) {
    // DecodeRemoteSystems reads the fields in this same order; a change here needs one there, and
    // another kMagic.
    for (const std::uint16_t field : {address.zone, address.net, address.node, address.point})
      out.U16(field);
    out.Text(words->system);
    out.Text(words->sysop);
    out.Text(words->location);
  }
  return out.Sealed();
}

std::optional<RemoteSystems> DecodeRemoteSystems(std::span<const std::uint8_t> bytes) {
  FieldReader in(bytes);
  if (!in.Tag(kMagic)) return std::nullopt;
  const std::uint32_t count = in.U32();
  // Checked before the loop, so that a damaged count cannot keep it running.
  if (count > RemoteSystems::kMaxSystems) return std::nullopt;
  RemoteSystems systems;
  for (std::uint32_t i = 0; i < count; ++i) {
    NodeAddress address;
    for (std::uint16_t* field : {&address.zone, &address.net, &address.node, &address.point})
      *field = in.U16();
    RemoteSystem words;
    words.system = in.Text(RemoteSystems::kMaxWords);
    words.sysop = in.Text(RemoteSystems::kMaxWords);
    words.location = in.Text(RemoteSystems::kMaxWords);
    systems.Put(address, std::move(words));
  }
  // Put drops wordless entries and lets a repeated address overwrite the first: a count of 3 with
  // one address twice leaves 2 systems, and the file is refused.
  if (!in.Whole() || systems.size() != count) return std::nullopt;
  return systems;
}

RemoteSystems ReadRemoteSystems(FileSystem& files, const std::string& path) {
  OpenResult opened = files.Open(path, OpenMode::kReadNoLink);
  if (!opened.file) return {};
  const auto size = opened.file->Size();
  // The size is bounded before memory is taken for it.
  if (!size || *size > kMaxFileBytes) return {};
  std::vector<std::uint8_t> bytes(*size);
  if (!ReadExactly(*opened.file, 0, bytes)) return {};
  return DecodeRemoteSystems(bytes).value_or(RemoteSystems{});
}

std::optional<FileFault> AddRemoteSystems(FileSystem& files, const std::string& path,
                                          const RemoteSystems& newer) {
  if (newer.empty()) return std::nullopt;
  // A damaged file reads as empty here, so the newer words alone replace it.
  RemoteSystems all = ReadRemoteSystems(files, path);
  const RemoteSystems before = all;
  all.Merge(newer);
  // Sessions that told nothing new leave the file unwritten.
  if (all == before) return std::nullopt;
  ReplacingFile out(files, path);
  if (!out.opened()) return FileFault{path, "create", out.ErrorText()};
  if (!out.Write(EncodeRemoteSystems(all))) return FileFault{path, "write", out.WriteFailureText()};
  if (!out.Commit()) return FileFault{path, "write", out.WriteFailureText()};
  return std::nullopt;
}

}  // namespace vamo
