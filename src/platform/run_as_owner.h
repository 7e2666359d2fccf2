#pragma once
// A run started by root (from root's crontab, say) works in the mailer
// directory as the directory's owner, the way per-user cron jobs do: a link
// or a forged file the mailer's user puts there can then reach nothing that
// user could not write anyway, and every file the run makes belongs to that
// user, who keeps running the programs too.
//
// Root works as root only where nobody else can put anything: a directory
// root owns and alone may change, below directories root alone may change.
// A directory root owns but others may write has no owner to become; the
// run is refused.

#include <cstdint>
#include <optional>
#include <string>

namespace vamo {

// What decides how root works in a directory.
struct DirectoryStanding {
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;  // permission bits
  // Every directory above it may be changed by root alone (a sticky one,
  // like /tmp, lets nobody move another's entries).
  bool rootAloneAbove = true;
};

enum class RootWork {
  kAsRoot,   // nobody but root can change what the run opens there
  kAsOwner,  // the run becomes the directory's owner
  kRefused,  // owned by root, yet others may change it
};

RootWork ChooseRootWork(const DirectoryStanding& directory);

// Run by root (effective user 0), the process becomes the owner of
// directory - that user and the user's groups, or the directory's group
// alone for a user the system has no entry for - for good, or stays root
// where ChooseRootWork says so. Returns the one line that says why the run
// cannot go on; nullopt when it may, and always when not run by root.
[[nodiscard]] std::optional<std::string> WorkAsOwnerOf(const std::string& directory);

}  // namespace vamo
