#include "cli/mapped_input.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>

namespace pryzmol::cli {

#if defined(_WIN32)

MappedOutcome TakeMappedFile(int, std::size_t, const std::function<bool(std::string_view)>&) {
  return MappedOutcome::kNotMapped;
}

#else

namespace {

// Large enough that mapping is rare beside the work on the bytes, small
// enough that the mapped pages counted as the process's own stay few.
constexpr std::size_t kWindowBytes = std::size_t{4} << 20;

}  // namespace

MappedOutcome TakeMappedFile(int fd, std::size_t piece_size,
                             const std::function<bool(std::string_view)>& take) {
  // Whatever the map would not settle goes to read(), which says why it
  // fails (a descriptor not open for reading) or that the file has ended.
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return MappedOutcome::kNotMapped;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return MappedOutcome::kNotMapped;
  const off_t start = lseek(fd, 0, SEEK_CUR);
  const auto size = static_cast<std::size_t>(status.st_size);
  if (start < 0 || static_cast<std::size_t>(start) >= size) return MappedOutcome::kNotMapped;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t at = static_cast<std::size_t>(start);
  while (at < size) {
    // A map starts on a page; the bytes before `at` in that page are skipped.
    const std::size_t window_start = at / page * page;
    const std::size_t window = std::min(kWindowBytes, size - window_start);
    void* const map = mmap(nullptr, window, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd,
                           static_cast<off_t>(window_start));
    if (map == MAP_FAILED) {
      // A file system that cannot map: the rest is read, from where the
      // last window ended.
      lseek(fd, static_cast<off_t>(at), SEEK_SET);
      return MappedOutcome::kNotMapped;
    }
    const std::string_view bytes(static_cast<const char*>(map), window);
    bool going_on = true;
    for (std::size_t offset = at - window_start; going_on && offset < window;) {
      const std::size_t piece = std::min(piece_size, window - offset);
      going_on = take(bytes.substr(offset, piece));
      offset += piece;
    }
    munmap(map, window);
    at = window_start + window;
    if (!going_on) {
      lseek(fd, static_cast<off_t>(at), SEEK_SET);
      return MappedOutcome::kStopped;
    }
  }
  lseek(fd, static_cast<off_t>(size), SEEK_SET);
  return MappedOutcome::kDone;
}

#endif

}  // namespace pryzmol::cli
