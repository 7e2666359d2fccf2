#pragma once
// The version every program of VAMO shows with --version.

#include <string>
#include <string_view>
#include <vector>

namespace vamo {

inline constexpr char kVamoVersion[] = "3.0";

// "<program> (VAMO 3.0)": the line of --version of the programs beside vamop.
inline std::string VersionLineOf(std::string_view program) {
  return std::string(program) + " (VAMO " + kVamoVersion + ")";
}

// --version anywhere on the command line asks for the version line, whatever
// else is there.
inline bool AsksForVersion(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments)
    if (argument == "--version") return true;
  return false;
}

}  // namespace vamo
