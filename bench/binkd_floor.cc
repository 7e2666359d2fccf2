// The floor of any scan of a binkd log, for bench/scan_bench.sh: map the log
// and, for every line, find its end, parse its stamp, find the text after
// its process id and test the message prefixes a scan must test (session
// starts, files done, the session's end, a killed process) - nothing more.
// A scan that also follows the sessions and writes records cannot be faster;
// compare against it in the same run, as the status log's floor.
//
//   binkd_floor LOG
//
// Built by bench/scan_bench.sh as it builds the status log's floor (g++ -O2),
// not by CMake.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int Two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool Starts(const char* text, const char* end, const char* prefix) {
  const std::size_t length = std::strlen(prefix);
  return static_cast<std::size_t>(end - text) >= length && std::memcmp(text, prefix, length) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0 || status.st_size == 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const char* const begin = static_cast<const char*>(
      mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0));
  if (begin == MAP_FAILED) {
    std::perror(argv[1]);
    return 1;
  }
  madvise(const_cast<char*>(begin), size, MADV_SEQUENTIAL);
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* const end = begin + size;
  std::uint64_t starts = 0, files = 0, dones = 0, killed = 0;
  std::uint32_t last = 0;
  for (const char* p = begin; p < end;) {
    const char* newline = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (newline == nullptr) break;
    // "+ 18 Dec 12:12:32 [24471] text"
    if (newline - p > 20 && p[18] == '[') {
      int month = 0;
      for (int i = 0; i < 12; ++i)
        if (std::memcmp(p + 5, kMonths + 3 * i, 3) == 0) {
          month = i + 1;
          break;
        }
      last = static_cast<std::uint32_t>(Two(p + 2) << 16 | month << 21 | Two(p + 9) << 11 |
                                        Two(p + 12) << 5 | Two(p + 15) / 2);
      const char* id = p + 19;
      while (id < newline && *id != ']') ++id;
      const char* text = id + 2;
      if (text < newline) {
        switch (*text) {
          case 'd': dones += Starts(text, newline, "done ("); break;
          case 's': files += Starts(text, newline, "sent: "); break;
          case 'r': files += Starts(text, newline, "rcvd: "); break;
          case 'c': starts += Starts(text, newline, "call to "); break;
          case 'i': starts += Starts(text, newline, "incoming session with "); break;
          case 'o': starts += Starts(text, newline, "outgoing session with "); break;
          case 'p': killed += Starts(text, newline, "process "); break;
          default: break;
        }
      }
    }
    p = newline + 1;
  }
  std::printf("%lu starts %lu files %lu dones %lu killed last %u\n",
              static_cast<unsigned long>(starts), static_cast<unsigned long>(files),
              static_cast<unsigned long>(dones), static_cast<unsigned long>(killed), last);
  return 0;
}
