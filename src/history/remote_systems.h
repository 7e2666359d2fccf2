#pragma once
// What the remote systems said of themselves in their sessions - system
// name, sysop, location - by address, kept beside the history in
// REMOTES.VAM. The node window shows it for a node the nodelist does not
// list (a binkd system often runs without one). It only adds to what the
// history holds: the file lost or damaged loses no call, and the next
// sessions of each system tell their words again.
//
// File layout, little-endian:
//
//   "VAMORMT1"                         8 bytes
//   count                              u32, at most kMaxSystems
//   each system, in address order      zone, net, node, point u16 each;
//                                      system name, sysop, location, each
//                                      u32 length and its bytes (at most
//                                      kMaxWords)
//   sum                                u64  FNV-1a of everything before

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/node_address.h"
#include "history/scan_journal.h"
#include "platform/file_system.h"

namespace vamo {

inline constexpr char kRemoteSystemsName[] = "REMOTES.VAM";

struct RemoteSystem {
  std::string system;
  std::string sysop;
  std::string location;

  bool empty() const { return system.empty() && sysop.empty() && location.empty(); }
  friend bool operator==(const RemoteSystem&, const RemoteSystem&) = default;
};

class RemoteSystems {
 public:
  static constexpr std::size_t kMaxSystems = std::size_t{1} << 16;
  static constexpr std::size_t kMaxWords = 80;

  // Nullptr for an address no session told of.
  const RemoteSystem* Find(const NodeAddress& address) const;
  // The words a session told: they replace older ones of the address, each
  // cut to kMaxWords. Words of no system, and systems beyond kMaxSystems,
  // are not kept.
  void Put(const NodeAddress& address, RemoteSystem words);
  // Everything of other put over this, newer over older.
  void Merge(const RemoteSystems& newer);

  std::size_t size() const { return systems_.size(); }
  bool empty() const { return systems_.empty(); }
  // Every system in address order, for a search by name.
  std::vector<std::pair<NodeAddress, const RemoteSystem*>> All() const;

  friend bool operator==(const RemoteSystems&, const RemoteSystems&) = default;

 private:
  std::map<std::uint64_t, RemoteSystem> systems_;
};

std::vector<std::uint8_t> EncodeRemoteSystems(const RemoteSystems& systems);
// nullopt for anything but a whole, undamaged file of the layout.
std::optional<RemoteSystems> DecodeRemoteSystems(std::span<const std::uint8_t> bytes);

// The systems of the file at path; none when it is missing, damaged or
// cannot be read (a link is not followed).
RemoteSystems ReadRemoteSystems(FileSystem& files, const std::string& path);

// Puts newer into the file at path: written whole under another name, then
// renamed over it, so that the file is always the old one or the new one.
[[nodiscard]] std::optional<FileFault> AddRemoteSystems(FileSystem& files,
                                                        const std::string& path,
                                                        const RemoteSystems& newer);

}  // namespace vamo
