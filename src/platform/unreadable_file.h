#pragma once
// The message for a file that could not be opened for reading. A missing
// file and one that is there but cannot be read need different remedies,
// so they are told apart: a permission problem is not reported as missing.

#include <string>

#include "platform/console.h"
#include "platform/file_system.h"

namespace vamo {

// Why path cannot be read: missing (also when a directory on the way is),
// or there and unreadable for reason ("Permission denied").
struct ReadFailure {
  bool missing = false;
  std::string reason;
};
ReadFailure WhyUnreadable(FileSystem& files, const std::string& path);

// One error line: missingText when path does not exist, else "Can't read "
// + the path as found on disk + ": " + the reason.
void SayUnreadable(FileSystem& files, Console& console, const std::string& path,
                   const std::string& missingText);

}  // namespace vamo
