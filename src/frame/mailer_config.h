#pragma once
// The values taken from the mailer's configuration file.

#include <cstdint>
#include <string>

namespace vamo {

struct MailerConfig {
  std::string nodelistDirectory;  // NODELIST, the file names go directly behind it
  std::string statusLogPath;      // STATUSLOG
  std::string taskText;           // TASKNUMBER as written
  std::int32_t taskNumber = 0;    // TASKNUMBER as a number ("$" hexadecimal)
  std::uint8_t ownZone = 0;       // zone of the first ADDRESS
};

}  // namespace vamo
