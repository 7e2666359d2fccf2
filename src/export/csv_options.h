#pragma once
// The command line of vamocsv.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/csv_export.h"

namespace vamo {

inline constexpr std::string_view kCsvUsage =
    "usage: vamocsv [--calls | --days] [-o CSVFILE] HISTORYFILE";

struct CsvOptions {
  std::string historyPath;
  std::optional<std::string> outputPath;  // none: standard output
  HistoryKind kind = HistoryKind::kCalls;
  bool help = false;  // -h or --help: the usage, nothing else
};

struct CsvOptionsResult {
  CsvOptions options;
  std::string error;  // not empty: what is wrong with the command line
};

// Options and the one history file, in any order; -h or --help anywhere
// asks for the usage alone. The kind comes from --calls or --days, or else
// from the file's name (SAVE... or TRANS...).
CsvOptionsResult ParseCsvOptions(const std::vector<std::string>& arguments);

}  // namespace vamo
