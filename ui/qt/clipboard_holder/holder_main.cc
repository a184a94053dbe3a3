// Keeps the text that Pryzmol Wertal left on the X11 clipboard after the
// program has ended, until another program takes the clipboard; then it ends.
// Started by the program itself as it ends (see ui/qt/clipboard_hand_over.h):
//   pryzmol-wertal-clipboard-holder OWNER_WINDOW
// with the text on standard input; answers "ok" on standard output once the
// clipboard is its own. It shows nothing and prints nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "ui/qt/clipboard_holder/x11_text_owner.h"

namespace {

void SilenceStandardStreams() {
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) return;
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, stream);
  if (null > STDERR_FILENO) close(null);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char* end = nullptr;
  const unsigned long previous_owner = std::strtoul(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || previous_owner == 0) return 2;

  // Outlive the program's terminal and session, and keep no folder busy.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (chdir("/") != 0) return 1;

  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  auto owner = pryzmol::ui::qt::x11::TextOwner::Connect(std::move(text));
  if (!owner || !owner->TakeOverFrom(static_cast<xcb_window_t>(previous_owner))) return 1;
  std::cout << "ok" << std::endl;
  SilenceStandardStreams();
  owner->Serve();
  return 0;
}
