/*
 * Replaces the three standard descriptors with /dev/null.
 */
#include "clipboard/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace pryzmol::clipboard {

void SilenceStandardStreams() {
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) return;
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, stream);
  // A number up to 2 is now itself a standard stream and must stay open.
  if (null > STDERR_FILENO) close(null);
}

}  // namespace pryzmol::clipboard
