#pragma once
// The few words the export programs put after a file they cannot open:
// short, in lower case, to end a line that already names the file.

#include <string>

#include "platform/file_system.h"

namespace vamo {

inline std::string FileProblem(FileError error) {
  switch (error) {
    case FileError::kNotFound: return "no such file";
    case FileError::kPathNotFound: return "no such directory";
    case FileError::kAccessDenied: return "permission denied";
    case FileError::kNotPlainFile: return "not a plain file";
    default: return "cannot be opened";
  }
}

}  // namespace vamo
