#include "platform/file_system.h"

namespace vamo {

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

bool ReadExactly(RandomAccessFile& file, std::uint64_t offset,
                 std::span<std::uint8_t> bytes) {
  const auto got = file.ReadAt(offset, bytes);
  return got && *got == bytes.size();
}

}  // namespace vamo
