#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/system_services.h"

namespace vamo {
namespace {

// The time zone for the length of one test, given as a rule so that no zone
// file is needed.
class TimeZone {
 public:
  explicit TimeZone(const char* rule) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    ::setenv("TZ", rule, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (was_.empty())
      ::unsetenv("TZ");
    else
      ::setenv("TZ", was_.c_str(), 1);
    ::tzset();
  }

 private:
  std::string was_;
};

// New York's clocks went back from 2:00 EDT to 1:00 EST on 1 Nov 2026
// (06:00 UTC); in UTC no clock is ever set back.
TEST(SystemClockTest, TellsAClockSetBackWithinAnHour) {
  constexpr std::int64_t kTurn = 1793512800;  // 2026-11-01 06:00:00 UTC
  const struct {
    const char* zone;
    std::int64_t at;
    int minutes;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", kTurn + 30 * 60, 60},   // 1:30 EST, the second pass
      {"EST5EDT,M3.2.0,M11.1.0", kTurn - 30 * 60, 60},   // 1:30 EDT, the first pass
      {"EST5EDT,M3.2.0,M11.1.0", kTurn + 61 * 60, 0},    // 2:01 EST
      {"EST5EDT,M3.2.0,M11.1.0", kTurn - 61 * 60, 0},    // 0:59 EDT
      {"EST5EDT,M3.2.0,M11.1.0", kTurn - 120 * 86400, 0},  // summer
      {"UTC0", kTurn, 0},
  };
  SystemClock clock;
  for (const auto& c : cases) {
    const TimeZone zone(c.zone);
    EXPECT_EQ(clock.MinutesSetBackNear(c.at), c.minutes) << c.zone << " at " << c.at;
  }
}

}  // namespace
}  // namespace vamo
