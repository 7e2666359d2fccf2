#pragma once
// The services of the operating system one run uses, handed down as one value.

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace vamo {

struct Os {
  FileSystem& files;
  Clock& clock;
  Environment& environment;
  Console& console;
};

}  // namespace vamo
