// Compiles a FidoNet nodelist text into NODEX.NDX and NODEX.DAT, and invents
// nodelist texts for samples and benchmarks.
//
//   nodelist_compiler compile <nodelist text> <output directory> [entries per block]
//   nodelist_compiler generate <node count> [seed]      (text to standard output)
//   nodelist_compiler seed <nodelist text> <address> <entries per block> <file>
//     writes a seed input of the nodelist fuzzer: the address (zone, net,
//     node, point, 2 bytes each), the index length (4 bytes), the index and
//     the data file, all little-endian

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/nodelist_compiler.h"
#include "frame/node_address.h"
#include "lib/nodelist_generator.h"
#include "nodelist/v7_format.h"
#include "platform/posix_file_system.h"

namespace {

using namespace vamo;

// Applies only to compile run without its last argument; the seed command has no default and must
// be given the block size.
constexpr int kDefaultEntriesPerBlock = 20;

// Prints to standard error, so redirected nodelist text never mixes with it. The result 2 becomes
// the exit status and tells a wrong command line from a failed read or write, which gives 1.
int Usage() {
  std::fputs(
      "usage: nodelist_compiler compile <nodelist text> <output directory> "
      "[entries per block]\n"
      "       nodelist_compiler generate <node count> [seed]\n"
      "       nodelist_compiler seed <nodelist text> <address> <entries per block> "
      "<file>\n",
      stderr);
  return 2;
}

// Appends to text without clearing it, so callers pass an empty string. False means the file could
// not be opened; an empty file gives true and adds nothing.
bool ReadText(FileSystem& files, const std::string& path, std::string& text) {
  const auto reader = files.OpenText(path);
  if (!reader) return false;
  // Each status other than kEnd counts as a line and gets a newline, so the text ends in one even
  // if the file's last line did not.
  std::string line;
  while (reader->ReadLine(line, 4096) != LineStatus::kEnd) text += line + "\n";
  return true;
}

// The test of opened.file comes first because WriteAt is called through it; a failed open and a
// failed write both give false.
bool WriteBytes(FileSystem& files, const std::string& path,
                const std::vector<std::uint8_t>& bytes) {
  const OpenResult opened = files.Open(path, OpenMode::kCreateReplace);
  return opened.file && opened.file->WriteAt(0, bytes);
}

int Compile(const std::string& source, const std::string& directory,
            int entriesPerBlock) {
  PosixFileSystem files;
  std::string text;
  if (!ReadText(files, source, text)) {
    std::fprintf(stderr, "cannot read %s\n", source.c_str());
    return 1;
  }
  const std::vector<NodelistEntry> entries = ParseNodelistText(text);
  const CompiledNodelist compiled = CompileNodelist(entries, entriesPerBlock);
  // The index is written first, and if that fails the data file is not opened at all.
  if (!WriteBytes(files, JoinPath(directory, "NODEX.NDX"), compiled.index) ||
      !WriteBytes(files, JoinPath(directory, "NODEX.DAT"), compiled.data)) {
    std::fprintf(stderr, "cannot write the nodelist in %s\n", directory.c_str());
    return 1;
  }
  std::printf("%zu entries, NODEX.NDX %zu bytes, NODEX.DAT %zu bytes\n",
              entries.size(), compiled.index.size(), compiled.data.size());
  return 0;
}

int WriteSeed(const std::string& source, const std::string& addressText,
              int entriesPerBlock, const std::string& output) {
  PosixFileSystem files;
  std::string text;
  if (!ReadText(files, source, text)) {
    std::fprintf(stderr, "cannot read %s\n", source.c_str());
    return 1;
  }
  const CompiledNodelist compiled =
      CompileNodelist(ParseNodelistText(text), entriesPerBlock);
  const NodeAddress address = ParseAddress(addressText);
  // The fixed header: four address fields of 2 bytes and one length of 4 make 12 bytes.
  std::vector<std::uint8_t> seed(12);
  v7::PutU16(&seed[0], address.zone);
  v7::PutU16(&seed[2], address.net);
  v7::PutU16(&seed[4], address.node);
  v7::PutU16(&seed[6], address.point);
  // Only the index needs a length, since the data runs to the end of the file. With an index of
  // 1000 bytes, the index fills offsets 12 to 1011 and the data starts at 1012.
  v7::PutI32(&seed[8], static_cast<std::int32_t>(compiled.index.size()));
  seed.insert(seed.end(), compiled.index.begin(), compiled.index.end());
  seed.insert(seed.end(), compiled.data.begin(), compiled.data.end());
  if (!WriteBytes(files, output, seed)) {
    std::fprintf(stderr, "cannot write %s\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name, so the sizes tested below count the command word: compile with its two
  // required arguments is 3.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args.size() <= 4 && args[0] == "compile")
    return Compile(args[1], args[2],
                   args.size() == 4 ? std::atoi(args[3].c_str()) : kDefaultEntriesPerBlock);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "generate") {
    const int count = std::atoi(args[1].c_str());
    // The cast keeps the low 32 bits: where unsigned long has 64, 4294967297 becomes seed 1.
    const auto seed = static_cast<std::uint32_t>(
        args.size() == 3 ? std::strtoul(args[2].c_str(), nullptr, 10) : 1993);
    const std::string text = GenerateNodelistText(count, seed);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (args.size() == 5 && args[0] == "seed")
    return WriteSeed(args[1], args[2], std::atoi(args[3].c_str()), args[4]);
  // Reached by an unknown command and by a known one with the wrong number of arguments.
  return Usage();
}
