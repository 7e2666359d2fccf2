#pragma once
// A directory of a benchmark's own under $TMPDIR (else /tmp), removed with
// all in it when the benchmark ends: a run leaves no history of tens of
// megabytes behind, and a test can give it a directory to watch.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vamo::bench {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = (temporary != nullptr && *temporary != '\0' ? temporary : "/tmp");
    pattern += "/" + name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchDirectory() {
    // A leftover is no reason to fail a benchmark.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vamo::bench
