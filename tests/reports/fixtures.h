#pragma once
// Byte-exact expected report and bulletin files, kept in fixtures/ beside
// this header. With VAMO_WRITE_FIXTURES=1 in the environment a differing
// fixture is rewritten from the actual bytes instead (then read it through
// before committing it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vamo::testing {

inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
}

inline void ExpectFixture(const std::string& actual, const std::string& name) {
  const std::filesystem::path path = FixturePath(name);
  std::ifstream in(path, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (expected == actual) return;
  const char* write = std::getenv("VAMO_WRITE_FIXTURES");
  if (write != nullptr && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  ADD_FAILURE() << "differs from fixture " << name << "\n--- expected ---\n"
                << expected << "\n--- actual ---\n"
                << actual;
}

}  // namespace vamo::testing
