/*
 * Builds path handling, message texts, full reads and file comparison on top of the abstract file
 * interfaces, without a system call of its own.
 */
#include "platform/file_system.h"

namespace vamo {

std::string JoinPath(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

std::string FileErrorText(FileError error, std::string_view reason) {
  // The system's words win over the error code, which only chooses a text when there are none.
  if (!reason.empty()) return std::string(reason);
  switch (error) {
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

std::string FileErrorText(const OpenResult& result) {
  return FileErrorText(result.error, result.reason);
}

std::string ReadFailureText(const RandomAccessFile& file) {
  const std::string reason = file.FailureReason();
  return reason.empty() ? "read error" : reason;
}

std::string DirectoryOf(const std::string& path) {
  // The last separator of either kind counts: "a/b\c" gives "a/b", "/x" gives "" and "x" gives
  // ".".
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash);
}

bool ReadExactly(RandomAccessFile& file, std::uint64_t offset,
                 std::span<std::uint8_t> bytes) {
  const auto got = file.ReadAt(offset, bytes);
  // On false, part of bytes may already be overwritten.
  return got && *got == bytes.size();
}

bool FileSystem::SameFile(const std::string& a, const std::string& b) {
  const std::optional<FileFacts> first = Examine(a);
  // Two names that both lead nowhere are not the same file.
  const std::optional<FileFacts> second = first ? Examine(b) : std::nullopt;
  return second && first->identity == second->identity;
}

}  // namespace vamo
