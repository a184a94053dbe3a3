// Keeps the text that Pryzmol Wertal left on the clipboard after the program
// has ended, until another program copies; then it ends. Started by the
// program itself as it ends (see ui/qt/clipboard_hand_over.h), with the text
// on standard input:
//   pryzmol-wertal-clipboard-holder x11 OWNER_WINDOW
//   pryzmol-wertal-clipboard-holder wayland
// It answers "ok" on standard output once the clipboard is its own, and shows
// and prints nothing else.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "clipboard/standard_streams.h"
#include "clipboard/x11_text_owner.h"
#ifdef PW_HOLDER_WAYLAND
#include "clipboard/wayland_text_owner.h"
#endif

namespace {

// As long as the display server or compositor may take to let us in.
constexpr auto kConnectPatience = std::chrono::seconds(3);

// Takes the clipboard with `owner`, says so, and serves until it is over.
template <typename Owner, typename TakeOver>
int Hold(std::unique_ptr<Owner> owner, TakeOver take_over) {
  if (!owner || !take_over(*owner)) return 1;
  std::cout << "ok" << std::endl;
  pryzmol::clipboard::SilenceStandardStreams();
  owner->Serve();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string_view system = argv[1];

  // Outlive the program's terminal and session, and keep no folder busy.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (chdir("/") != 0) return 1;
  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};

  if (system == "x11" && argc == 3) {
    char* end = nullptr;
    const unsigned long previous_owner = std::strtoul(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || previous_owner == 0) return 2;
    using pryzmol::clipboard::x11::TextOwner;
    return Hold(
        TextOwner::Connect(std::move(text), std::chrono::steady_clock::now() + kConnectPatience),
        [previous_owner](TextOwner& owner) {
          return owner.TakeOverFrom(static_cast<xcb_window_t>(previous_owner));
        });
  }
#ifdef PW_HOLDER_WAYLAND
  if (system == "wayland" && argc == 2) {
    using pryzmol::clipboard::wayland::TextOwner;
    return Hold(
        TextOwner::Connect(std::move(text), std::chrono::steady_clock::now() + kConnectPatience),
        [](TextOwner& owner) { return owner.TakeOverIfStillHolding(); });
  }
#endif
  return 2;
}
