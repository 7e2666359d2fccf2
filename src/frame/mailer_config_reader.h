#pragma once
// Reads the values this program takes from the mailer's configuration file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/mailer_config.h"
#include "frame/run_end.h"
#include "platform/file_system.h"
#include "platform/os.h"

namespace vamo {

// "BINKLEY.CFG", or the upper-cased rest of the last argument that begins
// with "/C" (in any case); a bare "/C" gives an empty name.
std::string MailerConfigName(const std::vector<std::string>& arguments);

// An optional "-", then decimal digits or "$" and hexadecimal digits (any
// number of leading zeros), within 32 bits; nullopt for anything else.
[[nodiscard]] std::optional<std::int32_t> ParseTaskNumber(std::string_view text);

// Fills out from the lines of a mailer configuration; a mistake in one of
// its lines is said as "<fileName>:<line>: ...".
void ParseMailerConfig(LineReader& lines, const std::string& fileName, Console& console,
                       MailerConfig& out);

// The mailer reads its configuration in its own directory, and so takes a
// relative NODELIST or STATUSLOG from there, whatever directory vamop was
// started in (cron starts it in the home directory): such a value gets the
// mailer directory in front. An absolute value ("/" or "\" first) stays as
// written. No NODELIST line means the nodelist lies in the mailer directory;
// no STATUSLOG line stays empty. NODELIST always ends in a separator.
void PlaceInMailerDirectory(const std::string& mailerDirectory, MailerConfig& config);

// The BINKLEY variable without one trailing "\" or "/", or else the current
// directory; never ends in a separator (the root directory is "").
std::string FindMailerDirectory(Environment& environment);

// Reads MailerDirectory/MailerConfigName; a missing file ends the run with
// code 1.
[[nodiscard]] MaybeRunEnd ReadMailerConfig(Os& os, const std::string& mailerDirectory,
                             const std::vector<std::string>& arguments,
                             MailerConfig& out);

}  // namespace vamo
