#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/host_path.h"

namespace vamo {

// The host file system. "\" and "/" both separate path components; every
// component that exists is found without regard to letter case, so the
// upper-cased values of the configuration files name existing files. A new
// file is created under the name given.
class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<LineReader> OpenText(const std::string& path) override;
  [[nodiscard]] OpenResult Open(const std::string& path, OpenMode mode) override;
  [[nodiscard]] bool Delete(const std::string& path) override;
  [[nodiscard]] bool DeleteKeepingLink(const std::string& path) override;
  [[nodiscard]] bool Rename(const std::string& from, const std::string& to) override;
  [[nodiscard]] bool SyncDirectoryOf(const std::string& path) override;
  std::string FoundPath(const std::string& path) override;
  [[nodiscard]] LockResult Lock(const std::string& path, LockKind kind,
                                std::chrono::milliseconds wait,
                                const LockWaiting& waiting) override;
  [[nodiscard]] std::optional<FileFacts> Examine(const std::string& path) override;
  [[nodiscard]] std::vector<std::string> ListDirectory(const std::string& directory) override;
};

}  // namespace vamo
