#pragma once
// Where the bulletins go and which extensions they take:
//
//   /D<directory>   the output directory (a bare /D is the root directory)
//   /OPUS           .BBS and .GBS instead of .ASC and .ANS
//
// Both tested on every parameter, in any case; the last /D counts.

#include <string>
#include <vector>

namespace vamo {

struct BulletinOptions {
  // Always ends in a separator ("\" or "/"); the current directory by default.
  std::string outputDirectory = "./";
  bool opusExtensions = false;

  friend bool operator==(const BulletinOptions&, const BulletinOptions&) = default;
};

BulletinOptions ReadBulletinOptions(const std::vector<std::string>& arguments);

// The four file names, without directory, in the order they are written:
// incoming plain, incoming ANSI, outgoing plain, outgoing ANSI.
struct BulletinNames {
  std::string incomingPlain, incomingAnsi, outgoingPlain, outgoingAnsi;
};
BulletinNames BulletinFileNames(const std::string& taskText, bool opusExtensions);

}  // namespace vamo
