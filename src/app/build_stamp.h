#pragma once
// The "Compiled" stamp of the banner: when this vamop was built.

#include <string>
#include <string_view>

namespace vamo {

// The compiler's date ("Dec 16 2026", day padded with a blank) and time
// ("18:53:15") as the banner shows them, "16/12/26 18:53". A date the
// compiler did not give in its usual form shows as "00/00/00 00:00".
std::string FormatBuildStamp(std::string_view compilerDate, std::string_view compilerTime);

// The stamp of this program, taken when its last part was compiled (the
// compiler honours SOURCE_DATE_EPOCH for reproducible builds).
std::string BuildStamp();

}  // namespace vamo
