#pragma once
// The line for a file of the mailer directory that cannot be found. When
// the directory itself is missing or is a file, the remedy is BINKLEY (or
// the directory run in), not the file, so that is what the line says.

#include <string>

#include "platform/file_system.h"

namespace vamo {

// "Can't find the mailer directory <dir>: No such file or directory",
// "Can't use <dir> as the mailer directory: Not a directory", or else
// "Can't find <name> in <dir>".
std::string MissingInMailerDirectory(FileSystem& files, const std::string& name,
                                     const std::string& directory);

}  // namespace vamo
