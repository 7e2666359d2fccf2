/*
 * Stores the compile date and time; the header's extern declarations give these const arrays
 * external linkage.
 */
#include "app/build_time.h"

namespace vamo {

const char kBuildDate[] = __DATE__;
const char kBuildTime[] = __TIME__;

}  // namespace vamo
