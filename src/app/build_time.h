#pragma once
// The compiler's date and time of the build. Defined in build_time.cc, which
// the build compiles again whenever any other part of vamop changed, so the
// values are those of the newest build and an unchanged tree compiles nothing.

namespace vamo {

extern const char kBuildDate[];  // as __DATE__, "Dec 16 2026"
extern const char kBuildTime[];  // as __TIME__, "18:53:15"

}  // namespace vamo
