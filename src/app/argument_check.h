#pragma once
// Names the command-line arguments that mean nothing to vamop, and a REPORT
// target that looks like something else. The run goes on as without the
// warnings: an unknown argument is ignored, the target is the second word.

#include <string>
#include <vector>

namespace vamo {

// One warning line per argument that is no command word and no option of
// any action ("vamop: SUMARY is no command word or option - ignored").
std::vector<std::string> UnknownArgumentWarnings(const std::vector<std::string>& arguments);

// With REPORT, the second argument is the report's target whatever it looks
// like; one that begins with "-" or "/", or is a command word, was meant as
// something else: a warning line saying so, else nothing.
std::vector<std::string> ReportTargetWarnings(const std::vector<std::string>& arguments);

}  // namespace vamo
