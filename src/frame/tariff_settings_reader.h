#pragma once
// Reads the tariff settings file VAMO.CFG of the mailer directory.

#include <string>

#include "frame/run_end.h"
#include "frame/tariff_settings.h"
#include "platform/file_system.h"
#include "platform/os.h"

namespace vamo {

inline constexpr char kTariffSettingsName[] = "VAMO.CFG";

// Fills out from the lines of a settings file. A phone entry with zone 0 is
// reported on the console (and waits for Enter when someone can press it);
// entries beyond the table sizes are reported once per table and dropped.
void ParseTariffSettings(LineReader& lines, Console& console, TariffSettings& out);

// Reads MailerDirectory/VAMO.CFG; a missing file ends the run with code 1.
[[nodiscard]] MaybeRunEnd ReadTariffSettings(Os& os, const std::string& mailerDirectory,
                               TariffSettings& out);

}  // namespace vamo
