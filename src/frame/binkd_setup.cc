/*
 * Takes the log path and zone from binkd's configuration first, then adds the nodelist directory
 * from the mailer's own.
 */
#include "frame/binkd_setup.h"

#include "frame/binkd_config_reader.h"
#include "frame/mailer_config_reader.h"

namespace vamo {

std::string InMailerDirectory(const std::string& mailerDirectory, const std::string& path) {
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return path;
  return JoinPath(mailerDirectory, path);
}

MaybeRunEnd ReadBinkdSetup(Os& os, const std::string& mailerDirectory,
                           const std::vector<std::string>& arguments,
                           const TariffSettings& tariff, MailerConfig& out,
                           std::string& binkdConfigPath) {
  out = MailerConfig{};
  binkdConfigPath = InMailerDirectory(mailerDirectory, tariff.binkdConfigPath);
  BinkdConfig binkd;
  if (auto end = ReadBinkdConfig(os, binkdConfigPath, binkd)) return end;
  out.statusLogPath = binkd.logPath;
  // The first address decides; without one, ownZone keeps its default.
  if (!binkd.addresses.empty()) out.ownZone = static_cast<std::uint8_t>(binkd.addresses.front().zone);
  const std::string name = MailerConfigName(arguments);
  if (!name.empty() && os.files.Examine(JoinPath(mailerDirectory, name))) {
    // Read into a separate object so that its other values cannot replace those from binkd. A
    // missing file is passed over, but a failed read of an existing one ends the run.
    MailerConfig binkley;
    if (auto end = ReadMailerConfig(os, mailerDirectory, arguments, binkley)) return end;
    out.nodelistDirectory = binkley.nodelistDirectory;
  }
  return std::nullopt;
}

}  // namespace vamo
