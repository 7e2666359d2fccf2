#pragma once

#include <optional>
#include <string>

namespace vamo {

class Environment {
 public:
  virtual ~Environment() = default;
  // Value of an environment variable; nullopt when unset.
  [[nodiscard]] virtual std::optional<std::string> Variable(const std::string& name) = 0;
  // Current working directory, without a trailing separator (the root
  // directory gives an empty text).
  virtual std::string CurrentDirectory() = 0;
  // Before anything in the directory is opened: a run by root goes on as
  // the directory's owner (platform/run_as_owner.h). Returns the line that
  // says why the run cannot go on; nullopt when it may.
  [[nodiscard]] virtual std::optional<std::string> WorkAsOwnerOf(
      const std::string& /*directory*/) {
    return std::nullopt;
  }
};

}  // namespace vamo
