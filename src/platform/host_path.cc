#include "platform/host_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "base/ascii_case.h"

namespace vamo {
namespace {

// The entry of directory whose name equals name without regard to case; the
// smallest such name when there are several, so the choice is stable.
std::string FindEntry(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "/" : directory.c_str());
  if (dir == nullptr) return name;
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (best.empty() || candidate < best))
      best = candidate;
  }
  ::closedir(dir);
  return best.empty() ? name : best;
}

}  // namespace

bool HostPathExists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsHostLink(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool SyncDirectoryOfHost(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  const bool synced = ::fsync(dirFd) == 0;
  ::close(dirFd);
  return synced;
}

std::string ResolveHostPath(const std::string& value) {
  std::string path = value;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || HostPathExists(path)) return path;

  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }

  const bool absolute = path.front() == '/';
  std::string directory = absolute ? "/" : ".";  // where the next part is looked up
  std::string result;
  bool lost = false;  // once a part does not exist, the rest is kept as given
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i == 0 && absolute) continue;  // the empty text before the leading "/"
    std::string name = parts[i];
    if (!lost && !name.empty() && name != "." && name != "..") {
      if (!HostPathExists(directory + "/" + name)) {
        name = FindEntry(directory, name);
        lost = !HostPathExists(directory + "/" + name);
      }
    }
    if (i > 0) result += "/";
    result += name;
    directory += "/" + name;
  }
  return result;
}

}  // namespace vamo
