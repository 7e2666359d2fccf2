#pragma once

#include <string>

namespace vamo {

// The host path for a path value: separators turned into "/", existing
// components resolved case-insensitively.
std::string ResolveHostPath(const std::string& path);

// Whether something (a link too) is at the host path.
bool HostPathExists(const std::string& hostPath);

// Whether the host path names a symbolic link.
bool IsHostLink(const std::string& hostPath);

// Puts the directory that holds hostPath on the disk: its names, as files
// were made, renamed or deleted there.
[[nodiscard]] bool SyncDirectoryOfHost(const std::string& hostPath);

}  // namespace vamo
