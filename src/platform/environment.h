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
};

}  // namespace vamo
