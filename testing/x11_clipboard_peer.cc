// Test-only: the other programs on an X11 clipboard, as the clipboard tests of
// both front ends need them to behave or misbehave.
//
//   x11_clipboard_peer owner [--delay-ms N] [--vanish-after BYTES] [--html FILE] < TEXT
//       owns the clipboard with TEXT, offered as UTF8_STRING, STRING, TEXT and
//       text/plain;charset=utf-8; a text over 64 KiB goes out in increments
//       (INCR) of 64 KiB. --delay-ms waits before every answer and every
//       increment; --vanish-after ends the process without a word once that
//       many bytes have gone out in increments, leaving the reader
//       mid-transfer; --html offers FILE (up to 64 KiB) as text/html beside
//       the text, as a rich-text editor does. Ends when another program takes
//       the clipboard.
//   x11_clipboard_peer manager FILE
//       a clipboard manager (freedesktop's CLIPBOARD_MANAGER): on SAVE_TARGETS
//       it fetches the clipboard's text, writes it to FILE and answers the
//       program that asked.
//   x11_clipboard_peer owner-window
//       prints the window that owns the clipboard (0 for nobody).
//   x11_clipboard_peer wait-for FILE
//       prints "ready", then ends as soon as another owner than the present
//       one serves FILE's bytes as the clipboard's text (for timings).
//   x11_clipboard_peer same-client WINDOW [SELECTION]
//       succeeds when the clipboard's (or SELECTION's, e.g. PRIMARY) owner is
//       a window of the same program as WINDOW.
//   x11_clipboard_peer ping WINDOW MS
//       pings WINDOW as a window manager does (_NET_WM_PING) and succeeds
//       when its program answers within MS milliseconds; prints how long the
//       answer took.
// The first two print "ready" once they own their selection.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "clipboard/x11_text_reader.h"
#include "clipboard/xcb_selection.h"

namespace {

using namespace pryzmol::clipboard::x11;

constexpr std::size_t kPiece = 64 * 1024;

xcb_connection_t* connection;
xcb_window_t window;

xcb_atom_t Atom(std::string_view name) {
  const xcb_atom_t atom = InternAtom(connection, name);
  if (atom == XCB_ATOM_NONE) std::exit(3);
  return atom;
}

XcbOwned<xcb_generic_event_t> NextEvent() {
  xcb_generic_event_t* event = xcb_wait_for_event(connection);
  if (!event) std::exit(4);
  return Owned(event);
}

void Own(xcb_atom_t selection) {
  xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
  xcb_flush(connection);
  std::cout << "ready" << std::endl;
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  SendSelectionNotify(connection, request, property);
  xcb_flush(connection);
}

void Put(xcb_window_t where, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
         std::size_t count, const void* data) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, where, property, type, format,
                      static_cast<std::uint32_t>(count), data);
}

class ClipboardOwner {
 public:
  ClipboardOwner(std::string text, int delay_ms, long long vanish_after, std::string html)
      : text_(std::move(text)),
        html_(std::move(html)),
        delay_(delay_ms),
        vanish_after_(vanish_after) {}

  int Run() {
    Own(clipboard_);
    for (;;) {
      auto event = NextEvent();
      switch (event->response_type & 0x7f) {
        case XCB_SELECTION_CLEAR:
          return 0;
        case XCB_SELECTION_REQUEST:
          Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
          break;
        case XCB_PROPERTY_NOTIFY:
          Continue(*reinterpret_cast<xcb_property_notify_event_t*>(event.get()));
          break;
        default:
          break;
      }
    }
  }

 private:
  void Wait() const { std::this_thread::sleep_for(delay_); }

  void Answer(const xcb_selection_request_event_t& request) {
    Wait();
    const xcb_atom_t property =
        request.property == XCB_ATOM_NONE ? request.target : request.property;
    const std::vector<xcb_atom_t> text_forms{utf8_, XCB_ATOM_STRING, text_form_, mime_utf8_};
    if (request.target == targets_) {
      std::vector<xcb_atom_t> offered{targets_};
      offered.insert(offered.end(), text_forms.begin(), text_forms.end());
      if (!html_.empty()) offered.push_back(html_form_);
      Put(request.requestor, property, XCB_ATOM_ATOM, 32, offered.size(), offered.data());
      Notify(request, property);
    } else if (request.target == html_form_ && !html_.empty()) {
      Put(request.requestor, property, request.target, 8, html_.size(), html_.data());
      Notify(request, property);
    } else if (std::find(text_forms.begin(), text_forms.end(), request.target) ==
               text_forms.end()) {
      Notify(request, XCB_ATOM_NONE);
    } else if (text_.size() <= kPiece) {
      Put(request.requestor, property, request.target, 8, text_.size(), text_.data());
      Notify(request, property);
    } else {
      const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
      const auto size = static_cast<std::uint32_t>(text_.size());
      Put(request.requestor, property, incr_, 32, 1, &size);
      transfers_[{request.requestor, property}] = {request.target, 0};
      Notify(request, property);
    }
  }

  void Continue(const xcb_property_notify_event_t& event) {
    const auto found = transfers_.find({event.window, event.atom});
    if (event.state != XCB_PROPERTY_DELETE || found == transfers_.end()) return;
    auto& [type, offset] = found->second;
    if (vanish_after_ >= 0 && sent_ >= static_cast<std::size_t>(vanish_after_)) {
      std::cout << "vanished after " << sent_ << " bytes" << std::endl;
      std::_Exit(0);  // mid-transfer, as a crashing program would
    }
    Wait();
    const std::size_t piece = std::min(kPiece, text_.size() - offset);
    Put(event.window, event.atom, type, 8, piece, text_.data() + offset);
    xcb_flush(connection);
    offset += piece;
    sent_ += piece;
    if (piece == 0) transfers_.erase(found);
  }

  const std::string text_;
  const std::string html_;
  const std::chrono::milliseconds delay_;
  const long long vanish_after_;
  const xcb_atom_t clipboard_ = Atom("CLIPBOARD"), targets_ = Atom("TARGETS"), incr_ = Atom("INCR"),
                   utf8_ = Atom("UTF8_STRING"), text_form_ = Atom("TEXT"),
                   mime_utf8_ = Atom("text/plain;charset=utf-8"), html_form_ = Atom("text/html");
  std::map<std::pair<xcb_window_t, xcb_atom_t>, std::pair<xcb_atom_t, std::size_t>> transfers_;
  std::size_t sent_ = 0;
};

int Manager(const char* file) {
  const xcb_atom_t clipboard = Atom("CLIPBOARD"), save_targets = Atom("SAVE_TARGETS"),
                   utf8 = Atom("UTF8_STRING"), saved = Atom("_TEST_SAVED");
  Own(Atom("CLIPBOARD_MANAGER"));
  for (;;) {
    auto event = NextEvent();
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) continue;
    const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    if (request.target != save_targets) {
      Notify(request, XCB_ATOM_NONE);
      continue;
    }
    xcb_convert_selection(connection, window, clipboard, utf8, saved, request.time);
    xcb_flush(connection);
    while ((NextEvent()->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
    }
    auto value = Owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, window, saved, XCB_ATOM_ANY, 0, 64 * 1024 * 1024),
        nullptr));
    if (value) {
      std::ofstream(file, std::ios::binary)
          .write(static_cast<const char*>(xcb_get_property_value(value.get())),
                 xcb_get_property_value_length(value.get()));
    }
    // The property stays as the asker named it: that is how it learns of success.
    Notify(request, request.property);
  }
}

// Started before the program that changes the clipboard, so that its own
// start costs the measurement nothing; only a new owner's text is fetched,
// as the old owner's may be large.
int WaitFor(xcb_window_t first_owner, const char* file) {
  std::ifstream stream(file, std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(stream), {}};
  const xcb_atom_t clipboard = Atom("CLIPBOARD");
  std::cout << "ready" << std::endl;
  for (;;) {
    if (SelectionOwner(connection, clipboard) != first_owner) {
      const auto read = pryzmol::clipboard::x11::ReadClipboardText(std::chrono::seconds(5));
      if (read && read->read.utf8 == expected) return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The window manager's question whether a window's program still answers.
int Ping(const xcb_screen_t& screen, xcb_window_t pinged, int patience_ms) {
  // Toolkits answer to the root with either mask; a window manager's own
  // redirection cannot be shared.
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen.root, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
  const xcb_atom_t ping = Atom("_NET_WM_PING");
  std::array<char, 32> buffer{};
  auto* message = reinterpret_cast<xcb_client_message_event_t*>(buffer.data());
  message->response_type = XCB_CLIENT_MESSAGE;
  message->format = 32;
  message->window = pinged;
  message->type = protocols;
  message->data.data32[0] = ping;
  message->data.data32[1] = XCB_CURRENT_TIME;
  message->data.data32[2] = pinged;
  const auto sent = std::chrono::steady_clock::now();
  xcb_send_event(connection, 0, pinged, XCB_EVENT_MASK_NO_EVENT, buffer.data());
  xcb_flush(connection);
  const auto deadline = sent + std::chrono::milliseconds(patience_ms);
  pollfd display{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
  for (;;) {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
      auto event = Owned(raw);
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
      const auto* answer = reinterpret_cast<xcb_client_message_event_t*>(event.get());
      if (answer->type != protocols || answer->data.data32[0] != ping ||
          answer->data.data32[2] != pinged) {
        continue;
      }
      const auto took = std::chrono::steady_clock::now() - sent;
      std::cout << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms"
                << std::endl;
      return 0;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || xcb_connection_has_error(connection)) return 1;
    poll(&display, 1, static_cast<int>(left));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string_view mode = argv[1];
  connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 3;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

  if (mode == "owner") {
    int delay_ms = 0;
    long long vanish_after = -1;
    std::string html;
    for (int i = 2; i + 1 < argc; i += 2) {
      const std::string_view option = argv[i];
      if (option == "--delay-ms") {
        delay_ms = std::atoi(argv[i + 1]);
      } else if (option == "--vanish-after") {
        vanish_after = std::atoll(argv[i + 1]);
      } else if (option == "--html") {
        std::ifstream file(argv[i + 1], std::ios::binary);
        html.assign(std::istreambuf_iterator<char>(file), {});
      } else {
        return 2;
      }
    }
    std::string text{std::istreambuf_iterator<char>(std::cin), {}};
    return ClipboardOwner(std::move(text), delay_ms, vanish_after, std::move(html)).Run();
  }
  if (mode == "manager" && argc == 3) return Manager(argv[2]);
  if (mode == "ping" && argc == 4) {
    return Ping(*screen, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)),
                std::atoi(argv[3]));
  }
  const char* selection = mode == "same-client" && argc == 4 ? argv[3] : "CLIPBOARD";
  const xcb_window_t owner = SelectionOwner(connection, Atom(selection));
  if (mode == "owner-window") {
    std::cout << owner << std::endl;
    return 0;
  }
  if (mode == "wait-for" && argc == 3) return WaitFor(owner, argv[2]);
  if (mode == "same-client" && (argc == 3 || argc == 4)) {
    const std::uint32_t client_bits = ~xcb_get_setup(connection)->resource_id_mask;
    const auto other = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    return owner != XCB_NONE && (owner & client_bits) == (other & client_bits) ? 0 : 1;
  }
  return 2;
}
