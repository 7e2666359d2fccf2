#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace vamo {

// The open plain file fd, found at hostPath, as a file of random access;
// it is closed at the end of the object.
std::unique_ptr<RandomAccessFile> MakeFdFile(int fd, std::string hostPath);

}  // namespace vamo
