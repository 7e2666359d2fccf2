#pragma once

#include <memory>

#include "platform/file_system.h"

namespace vamo {

// A reader of the lines of the open file fd, which it closes at its end.
std::unique_ptr<LineReader> MakeFdLineReader(int fd);

}  // namespace vamo
