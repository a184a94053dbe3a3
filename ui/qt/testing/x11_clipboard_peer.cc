// Test-only: the other programs on an X11 clipboard that a test cannot get
// from xclip or xsel.
//   x11_clipboard_peer manager FILE      a clipboard manager (freedesktop's
//       CLIPBOARD_MANAGER): on SAVE_TARGETS it fetches the clipboard's text,
//       writes it to FILE and answers the program that asked
//   x11_clipboard_peer slow-owner MS     owns the clipboard with the text on
//       standard input, and answers every request MS milliseconds late
//   x11_clipboard_peer vanishing-owner   owns the clipboard with the text on
//       standard input, starts an incremental transfer and vanishes after
//       its first piece
// Each prints "ready" once it owns its selection, then serves until killed.
//   x11_clipboard_peer owner   prints the window that owns the clipboard
//   x11_clipboard_peer same-client WINDOW  succeeds when the clipboard's owner
//       is a window of the same program as WINDOW
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

xcb_connection_t* connection;
xcb_window_t window;

xcb_atom_t Atom(std::string_view name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
          nullptr),
      &std::free);
  if (!reply) std::exit(3);
  return reply->atom;
}

std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> NextEvent(std::uint8_t type) {
  for (;;) {
    xcb_generic_event_t* event = xcb_wait_for_event(connection);
    if (!event) std::exit(4);
    if ((event->response_type & 0x7f) == type) return {event, &std::free};
    std::free(event);
  }
}

void Own(xcb_atom_t selection) {
  xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
  xcb_flush(connection);
  std::cout << "ready" << std::endl;
}

void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
  char buffer[32] = {};
  auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(buffer);
  notify->response_type = XCB_SELECTION_NOTIFY;
  notify->time = request.time;
  notify->requestor = request.requestor;
  notify->selection = request.selection;
  notify->target = request.target;
  notify->property = property;
  xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer);
  xcb_flush(connection);
}

void Put(xcb_window_t where, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
         std::size_t count, const void* data) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, where, property, type, format,
                      static_cast<std::uint32_t>(count), data);
}

// Answers TARGETS; returns the request when it asks for the text itself.
bool AnswerTargets(const xcb_selection_request_event_t& request) {
  static const xcb_atom_t targets = Atom("TARGETS");
  static const xcb_atom_t utf8 = Atom("UTF8_STRING");
  if (request.target == targets) {
    const xcb_atom_t offered[] = {targets, utf8};
    Put(request.requestor, request.property, XCB_ATOM_ATOM, 32, 2, offered);
    Notify(request, request.property);
    return true;
  }
  if (request.target != utf8) {
    Notify(request, XCB_ATOM_NONE);
    return true;
  }
  return false;
}

int Manager(const char* file) {
  const xcb_atom_t clipboard = Atom("CLIPBOARD"), save_targets = Atom("SAVE_TARGETS"),
                   utf8 = Atom("UTF8_STRING"), saved = Atom("_TEST_SAVED");
  Own(Atom("CLIPBOARD_MANAGER"));
  for (;;) {
    auto event = NextEvent(XCB_SELECTION_REQUEST);
    const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    if (request.target != save_targets) {
      Notify(request, XCB_ATOM_NONE);
      continue;
    }
    xcb_convert_selection(connection, window, clipboard, utf8, saved, request.time);
    xcb_flush(connection);
    auto notified = NextEvent(XCB_SELECTION_NOTIFY);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> value(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 1, window, saved, XCB_ATOM_ANY, 0, 64 * 1024 * 1024),
            nullptr),
        &std::free);
    if (value) {
      std::ofstream(file, std::ios::binary)
          .write(static_cast<const char*>(xcb_get_property_value(value.get())),
                 xcb_get_property_value_length(value.get()));
    }
    // The property stays as the asker named it: that is how it learns of success.
    Notify(request, request.property);
  }
}

int SlowOwner(int delay_ms, const std::string& text) {
  const xcb_atom_t utf8 = Atom("UTF8_STRING");
  Own(Atom("CLIPBOARD"));
  for (;;) {
    auto event = NextEvent(XCB_SELECTION_REQUEST);
    const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    if (AnswerTargets(request)) continue;
    Put(request.requestor, request.property, utf8, 8, text.size(), text.data());
    Notify(request, request.property);
  }
}

int VanishingOwner(const std::string& text) {
  const xcb_atom_t incr = Atom("INCR"), utf8 = Atom("UTF8_STRING");
  Own(Atom("CLIPBOARD"));
  for (;;) {
    auto event = NextEvent(XCB_SELECTION_REQUEST);
    const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event.get());
    if (AnswerTargets(request)) continue;
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
    const auto size = static_cast<std::uint32_t>(text.size());
    Put(request.requestor, request.property, incr, 32, 1, &size);
    Notify(request, request.property);
    for (int deletions = 0;;) {
      auto change = NextEvent(XCB_PROPERTY_NOTIFY);
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(change.get());
      if (notify->window != request.requestor || notify->state != XCB_PROPERTY_DELETE) continue;
      if (++deletions == 2) {
        xcb_disconnect(connection);
        std::_Exit(0);  // mid-transfer, as a crashing program would
      }
      Put(request.requestor, request.property, utf8, 8, std::min<std::size_t>(text.size(), 4096),
          text.data());
      xcb_flush(connection);
    }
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
  if (mode == "manager" && argc == 3) return Manager(argv[2]);
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(
          connection, xcb_get_selection_owner(connection, Atom("CLIPBOARD")), nullptr),
      &std::free);
  if (mode == "owner") {
    std::cout << (owner ? owner->owner : 0) << std::endl;
    return 0;
  }
  if (mode == "same-client" && argc == 3) {
    const std::uint32_t client_bits = ~xcb_get_setup(connection)->resource_id_mask;
    const auto other = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 0));
    return owner && owner->owner != XCB_NONE &&
                   (owner->owner & client_bits) == (other & client_bits)
               ? 0
               : 1;
  }
  const std::string text{std::istreambuf_iterator<char>(std::cin), {}};
  if (mode == "slow-owner" && argc == 3) return SlowOwner(std::atoi(argv[2]), text);
  if (mode == "vanishing-owner") return VanishingOwner(text);
  return 2;
}
