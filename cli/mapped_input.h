// Reading a regular file through a memory map instead of read(): the pages
// the system already holds are looked at where they are, which saves the
// copy into a buffer that read() makes (the one cat has to make).
#ifndef PRYZMOL_CLI_MAPPED_INPUT_H_
#define PRYZMOL_CLI_MAPPED_INPUT_H_

#include <cstddef>
#include <functional>
#include <string_view>

namespace pryzmol::cli {

enum class MappedOutcome {
  kNotMapped,  // not a regular file, or no map to be had: read from the offset on
  kDone,       // every byte from the file's offset to its end was taken
  kStopped,    // `take` returned false
};

// Hands the bytes from `fd`'s offset to the end of the file to `take` in
// consecutive pieces of at most `piece_size` bytes, and moves the offset to
// the end, as reading would. Only a window of the file is mapped at a time,
// so memory stays flat however large the file is.
MappedOutcome TakeMappedFile(int fd, std::size_t piece_size,
                             const std::function<bool(std::string_view)>& take);

}  // namespace pryzmol::cli

#endif  // PRYZMOL_CLI_MAPPED_INPUT_H_
