#pragma once
// Warnings about -M and -P values a user hardly meant: the report is still
// written as the options read, and the warning says which months it covers.

#include <string>
#include <vector>

#include "reports/report_options.h"
#include "reports/report_period.h"

namespace vamo {

// One line per doubtful -M or -P: no number or too large (the value stays
// as it was), negative (a period in the future, or one that ends before it
// starts), or a period of no month:
// "vamop: -Mxyz is no number - the report covers 01.02.93 to 01.03.93".
std::vector<std::string> DoubtfulOptionWarnings(const ReportOptions& options,
                                                const ReportPeriod& period);

}  // namespace vamo
