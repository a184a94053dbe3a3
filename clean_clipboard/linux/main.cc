// pryzmol-wertal-clean-clipboard: the window's "Formatuj text" on the
// clipboard's text, without a window, for a key of the desktop. Prints nothing
// when all is well; otherwise one line on standard error and a non-zero exit
// code (see messages.h).
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "clean_clipboard/clean_clipboard.h"
#include "clean_clipboard/linux/desktop_clipboard.h"
#include "clean_clipboard/messages.h"

int main(int argc, char** argv) {
  using namespace pryzmol::clean_clipboard;
  const Arguments arguments = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (arguments.exit_now >= 0) {
    std::cout << arguments.output << std::flush;
    std::cerr << arguments.error;
    return arguments.exit_now;
  }
  std::signal(SIGPIPE, SIG_IGN);

  DesktopClipboard clipboard;
  const Outcome outcome = CleanClipboard(clipboard, arguments.options);
  std::cerr << outcome.message << std::flush;
  // The clean text must outlive this process, which ends at once so that the
  // key's command is done.
  clipboard.KeepServingInBackground();
  return outcome.exit_code;
}
