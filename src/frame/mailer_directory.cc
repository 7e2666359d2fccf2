/*
 * Builds, without printing it, the message for a file that did not open, examining the directory
 * before blaming the file.
 */
#include "frame/mailer_directory.h"

#include <optional>

namespace vamo {

std::string MissingInMailerDirectory(FileSystem& files, const std::string& name,
                                     const std::string& directory) {
  // "" is the root directory, which is always there.
  if (!directory.empty()) {
    const std::optional<FileFacts> facts = files.Examine(directory);
    if (!facts)
      return "Can't find the mailer directory " + directory + ": No such file or directory";
    if (!facts->directory)
      return "Can't use " + directory + " as the mailer directory: Not a directory";
  }
  // The file itself is not examined here, so this text comes back even when it exists.
  return "Can't find " + name + " in " + directory;
}

}  // namespace vamo
