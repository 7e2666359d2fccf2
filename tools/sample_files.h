#pragma once
// The files of the sample mailer directory that are the same on every day:
// the bytes of examples/, compiled into vamosample by
// tools/embed_sample_files.cmake, so that the installed program needs no
// other file.

#include <cstddef>

namespace vamo {

struct SampleFile {
  const char* path;  // below the sample directory, "/" between the parts
  const unsigned char* bytes;
  std::size_t size;
};

extern const SampleFile kSampleFiles[];
extern const std::size_t kSampleFileCount;

}  // namespace vamo
