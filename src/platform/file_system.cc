#include "platform/file_system.h"

namespace vamo {

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

std::string FileErrorText(const OpenResult& result) {
  if (!result.reason.empty()) return result.reason;
  switch (result.error) {
    case FileError::kNotFound:
    case FileError::kPathNotFound:
      return "No such file or directory";
    case FileError::kAccessDenied:
      return "Permission denied";
    case FileError::kNotPlainFile:
      return "not a plain file";
    case FileError::kExists:
      return "File exists";
    case FileError::kNone:
    case FileError::kOther:
      break;
  }
  return "cannot be opened";
}

bool ReadExactly(RandomAccessFile& file, std::uint64_t offset,
                 std::span<std::uint8_t> bytes) {
  const auto got = file.ReadAt(offset, bytes);
  return got && *got == bytes.size();
}

}  // namespace vamo
