/*
 * Opens the file a second time to learn why it could not be read, then puts the answer on the
 * console as one error line.
 */
#include "platform/unreadable_file.h"

namespace vamo {

ReadFailure WhyUnreadable(FileSystem& files, const std::string& path) {
  const OpenResult opened = files.Open(path, OpenMode::kRead);
  // The open works here, so only the content is left to blame and the file counts as present.
  if (opened.file) return {false, "cannot be read as text"};
  const bool missing =
      opened.error == FileError::kNotFound || opened.error == FileError::kPathNotFound;
  return {missing, FileErrorText(opened)};
}

void SayUnreadable(FileSystem& files, Console& console, const std::string& path,
                   const std::string& missingText) {
  const ReadFailure failure = WhyUnreadable(files, path);
  if (failure.missing) {
    WriteErrorLine(console, missingText);
    return;
  }
  WriteErrorLine(console, "Can't read " + files.FoundPath(path) + ": " + failure.reason);
}

}  // namespace vamo
