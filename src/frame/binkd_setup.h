#pragma once
// A mailer directory whose VAMO.CFG names binkd's configuration ("BINKD
// <path>"): the values the run takes from the mailer configuration come
// from binkd.cfg instead - the log to scan and our own zone (of the first
// "address") - and BINKLEY.CFG is not needed. When there is one, it is read
// for its NODELIST line only.

#include <string>
#include <vector>

#include "frame/mailer_config.h"
#include "frame/run_end.h"
#include "frame/tariff_settings.h"
#include "platform/os.h"

namespace vamo {

// The path as the mailer directory places it: a relative path from there.
std::string InMailerDirectory(const std::string& mailerDirectory, const std::string& path);

// Fills out from binkd.cfg (tariff.binkdConfigPath) and its includes; ends
// the run as ReadBinkdConfig does. out.nodelistDirectory is BINKLEY.CFG's
// NODELIST when the file is there and has one, else empty; the task text
// stays empty. binkdConfigPath receives the path read.
[[nodiscard]] MaybeRunEnd ReadBinkdSetup(Os& os, const std::string& mailerDirectory,
                                         const std::vector<std::string>& arguments,
                                         const TariffSettings& tariff, MailerConfig& out,
                                         std::string& binkdConfigPath);

}  // namespace vamo
