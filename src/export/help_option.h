#pragma once
// -h or --help anywhere on an export program's command line asks for its
// usage, whatever else is there: a user who is stuck gets help, not a
// complaint about the rest of the line.

#include <string>
#include <vector>

namespace vamo {

inline bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "-h" || argument == "--help") return true;
  return false;
}

}  // namespace vamo
