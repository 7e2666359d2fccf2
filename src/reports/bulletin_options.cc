/*
 * Reads the bulletin options from the command line and builds the four file names. The directory
 * is completed only after the whole line is read, so that the default, a given one and an empty
 * one pass the same test.
 */
#include "reports/bulletin_options.h"

#include <string_view>

#include "frame/line_rules.h"

namespace vamo {
namespace {

constexpr std::size_t kMaxDirectory = 80;
constexpr std::size_t kMaxName = 80;

bool EndsInSeparator(std::string_view text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/');
}

std::string Name(const char* stem, const std::string& taskText, const char* extension) {
  return CutText(stem + taskText + extension, kMaxName);
}

}  // namespace

BulletinOptions ReadBulletinOptions(const std::vector<std::string>& arguments) {
  BulletinOptions options;
  for (const std::string& argument : arguments) {
    const std::string upper = UpperText(argument);
    // The option is recognised in capitals, but the directory is taken from the argument as typed,
    // since case matters in its name.
    if (upper.starts_with("/D"))
      options.outputDirectory = CutText(argument.substr(2), kMaxDirectory);
    if (upper == "/OPUS") options.opusExtensions = true;
  }
  // An 80-character directory without a separator is cut to 79, then gets its slash.
  if (!EndsInSeparator(options.outputDirectory)) {
    // The separator is kept even at the length limit: without it the file
    // names would run into the directory's last name.
    options.outputDirectory = CutText(options.outputDirectory, kMaxDirectory - 1) + "/";
  }
  return options;
}

BulletinNames BulletinFileNames(const std::string& taskText, bool opusExtensions) {
  const char* plain = opusExtensions ? ".BBS" : ".ASC";
  const char* ansi = opusExtensions ? ".GBS" : ".ANS";
  return {Name("MAILI", taskText, plain), Name("MAILI", taskText, ansi),
          Name("MAILO", taskText, plain), Name("MAILO", taskText, ansi)};
}

}  // namespace vamo
