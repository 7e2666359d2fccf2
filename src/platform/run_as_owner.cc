#include "platform/run_as_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/posix_file_system.h"

namespace vamo {
namespace {

constexpr std::uint32_t kRoot = 0;

// Write permission for a group other than root's, or for everyone.
bool OthersMayWrite(std::uint32_t mode, std::uint32_t group) {
  return ((mode & S_IWGRP) != 0 && group != kRoot) || (mode & S_IWOTH) != 0;
}

// Nobody but root can put another entry in place of one of this directory's
// (in a sticky one, like /tmp, nobody moves another's entries).
bool OnlyRootMayChange(const struct stat& info) {
  return info.st_uid == kRoot &&
         ((info.st_mode & S_ISVTX) != 0 || !OthersMayWrite(info.st_mode, info.st_gid));
}

// Every directory above path (from "/"), as far as "/", may be changed by
// root alone.
bool RootAloneAboveChain(std::string path) {
  if (path.empty() || path.front() != '/') return false;
  while (path != "/") {
    const std::size_t slash = path.rfind('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !OnlyRootMayChange(info)) return false;
  }
  return true;
}

// host from "/", as written; empty when the current directory is gone.
std::string Absolute(const std::string& host) {
  if (host.front() == '/') return host;
  char current[PATH_MAX];
  if (::getcwd(current, sizeof current) == nullptr) return "";
  return std::string(current) + "/" + host;
}

// Root alone may change every directory on the way to host, both as
// written (a link on the way could be put in place of another) and as the
// system finds it: else someone could put another directory in its place.
bool RootAloneAbove(const std::string& host) {
  char real[PATH_MAX];
  return ::realpath(host.c_str(), real) != nullptr && RootAloneAboveChain(Absolute(host)) &&
         RootAloneAboveChain(real);
}

std::string Reason(int error) { return std::strerror(error); }

// Becomes uid with gid and the groups, for good.
std::optional<std::string> BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                                      const std::string& who) {
  const std::string cannot = "Can't work as " + who + ": ";
  if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
      ::setresuid(uid, uid, uid) != 0)
    return cannot + Reason(errno);
  uid_t realUid, effectiveUid, savedUid;
  gid_t realGid, effectiveGid, savedGid;
  const bool taken = ::getresuid(&realUid, &effectiveUid, &savedUid) == 0 &&
                     ::getresgid(&realGid, &effectiveGid, &savedGid) == 0 &&
                     realUid == uid && effectiveUid == uid && savedUid == uid &&
                     realGid == gid && effectiveGid == gid && savedGid == gid;
  // Whatever way back to root remained would undo it all.
  if (!taken || ::setuid(kRoot) == 0 || ::seteuid(kRoot) == 0 || ::setgid(kRoot) == 0)
    return cannot + "root's rights could be taken back";
  return std::nullopt;
}

// The user's own groups, as a login gives them; a user the system has no
// entry for gets the directory's group alone.
std::optional<std::string> BecomeOwner(const struct stat& info, const std::string& directory) {
  const uid_t uid = info.st_uid;
  gid_t gid = info.st_gid;
  std::vector<gid_t> groups{gid};
  std::string who = "the owner of " + directory + " (user " + std::to_string(uid) + ")";
  if (const passwd* user = ::getpwuid(uid)) {
    const std::string name = user->pw_name;
    gid = user->pw_gid;
    who = "the owner of " + directory + " (" + name + ")";
    int count = 64;
    groups.assign(static_cast<std::size_t>(count), 0);
    if (::getgrouplist(name.c_str(), gid, groups.data(), &count) < 0) {
      groups.assign(static_cast<std::size_t>(count), 0);
      if (::getgrouplist(name.c_str(), gid, groups.data(), &count) < 0) count = 0;
    }
    groups.resize(static_cast<std::size_t>(count));
    if (groups.empty()) groups.push_back(gid);
  }
  return BecomeUser(uid, gid, groups, who);
}

}  // namespace

RootWork ChooseRootWork(const DirectoryStanding& directory) {
  if (directory.owner != kRoot) return RootWork::kAsOwner;
  if (OthersMayWrite(directory.mode, directory.group) || !directory.rootAloneAbove)
    return RootWork::kRefused;
  return RootWork::kAsRoot;
}

std::optional<std::string> WorkAsOwnerOf(const std::string& directory) {
  if (::geteuid() != kRoot) return std::nullopt;
  const std::string shown = directory.empty() ? "/" : directory;
  const std::string host = directory.empty() ? "/" : ResolveHostPath(directory);
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) {
    const int error = errno;
    // Nothing can be opened in a directory that is not there; the run says
    // so itself, unless someone but root could make it meanwhile.
    if ((error == ENOENT || error == ENOTDIR) && RootAloneAboveChain(Absolute(host)))
      return std::nullopt;
    return "Can't find the owner of " + shown + ": " + Reason(error);
  }
  DirectoryStanding standing;
  standing.owner = info.st_uid;
  standing.group = info.st_gid;
  standing.mode = info.st_mode & 07777;
  standing.rootAloneAbove = info.st_uid != kRoot || RootAloneAbove(host);
  switch (ChooseRootWork(standing)) {
    case RootWork::kAsRoot:
      return std::nullopt;
    case RootWork::kAsOwner:
      return BecomeOwner(info, shown);
    case RootWork::kRefused:
      break;
  }
  return "Won't work as root in " + shown +
         ": users other than root may change it or a directory above it - let root alone "
         "write there, or give it to the mailer's user (chown), as whom root's runs then work";
}

}  // namespace vamo
