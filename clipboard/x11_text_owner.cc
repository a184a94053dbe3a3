#include "clipboard/x11_text_owner.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "clipboard/socket_deadline.h"
#include "clipboard/x11_display.h"
#include "clipboard/xcb_selection.h"

namespace pryzmol::clipboard::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// A reader that stops fetching a large text for this long is given up, so
// that a vanished reader costs nothing but a little memory for a while.
constexpr auto kStalledTransfer = std::chrono::seconds(30);
// As long as the display server may take to answer.
constexpr std::chrono::milliseconds kServerPatience{3000};

}  // namespace

std::unique_ptr<TextOwner> TextOwner::Connect(std::string utf8_text, Clock::time_point deadline) {
  DisplayConnection display = ConnectToDisplay(deadline);
  if (!display.connection) return nullptr;
  const SocketDeadline bound(xcb_get_file_descriptor(display.connection.get()), deadline);
  std::unique_ptr<TextOwner> owner(
      new TextOwner(display.connection.release(), display.screen, std::move(utf8_text)));
  // The atoms' answers came, or the connection was cut at the deadline.
  if (xcb_connection_has_error(owner->connection_)) return nullptr;
  return owner;
}

TextOwner::TextOwner(xcb_connection_t* connection, xcb_screen_t* screen, std::string utf8_text)
    : connection_(connection),
      window_(xcb_generate_id(connection)),
      text_(std::move(utf8_text)),
      text_is_ascii_(std::all_of(text_.begin(), text_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
  // An unmapped input-only window: nothing on the screen, just an owner.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  atoms_ = {
      .clipboard = InternAtom(connection_, "CLIPBOARD"),
      .targets = InternAtom(connection_, "TARGETS"),
      .timestamp = InternAtom(connection_, "TIMESTAMP"),
      .incr = InternAtom(connection_, "INCR"),
      .utf8_string = InternAtom(connection_, "UTF8_STRING"),
      .text = InternAtom(connection_, "TEXT"),
      .mime_utf8 = InternAtom(connection_, "text/plain;charset=utf-8"),
      .mime_plain = InternAtom(connection_, "text/plain"),
      .time_probe = InternAtom(connection_, "_PRYZMOL_WERTAL_TIME"),
  };
  // Pieces well below the server's request limit: a reader never waits long
  // for one, and a single reply never has to be huge.
  const std::size_t request_limit = std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
  chunk_size_ = std::min<std::size_t>(256 * 1024, request_limit - 1024);
}

TextOwner::~TextOwner() {
  xcb_disconnect(connection_);
}

// ICCCM asks owners for a real server time, not CurrentTime: an empty append
// to a property of our own window brings one back.
xcb_timestamp_t TextOwner::ServerTime() {
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, atoms_.time_probe,
                      XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(connection_);
  while (xcb_generic_event_t* raw = xcb_wait_for_event(connection_)) {
    auto event = Owned(raw);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
    if (notify->window == window_ && notify->atom == atoms_.time_probe) return notify->time;
  }
  return XCB_CURRENT_TIME;
}

bool TextOwner::TakeOverFrom(xcb_window_t previous_owner) {
  const SocketDeadline bound(xcb_get_file_descriptor(connection_), Clock::now() + kServerPatience);
  const xcb_timestamp_t now = ServerTime();
  if (now == XCB_CURRENT_TIME) return false;
  xcb_grab_server(connection_);
  const bool still_theirs = SelectionOwner(connection_, atoms_.clipboard) == previous_owner;
  if (still_theirs) xcb_set_selection_owner(connection_, window_, atoms_.clipboard, now);
  xcb_ungrab_server(connection_);
  if (!still_theirs || SelectionOwner(connection_, atoms_.clipboard) != window_) return false;
  owned_since_ = now;
  return true;
}

void TextOwner::Serve() {
  pollfd display{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
  for (;;) {
    xcb_flush(connection_);
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
      auto event = Owned(raw);
      switch (event->response_type & 0x7f) {
        case XCB_SELECTION_NOTIFY: {
          const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
          if (manager_ != XCB_ATOM_NONE && notify->selection == manager_) {
            manager_took_it_ = notify->property != XCB_ATOM_NONE;
            return;
          }
          break;
        }
        case XCB_SELECTION_CLEAR:
          if (reinterpret_cast<xcb_selection_clear_event_t*>(event.get())->selection ==
              atoms_.clipboard) {
            return;  // another program has the clipboard now: our text is over
          }
          break;
        case XCB_SELECTION_REQUEST:
          Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event.get()));
          break;
        case XCB_PROPERTY_NOTIFY:
          Continue(*reinterpret_cast<xcb_property_notify_event_t*>(event.get()));
          break;
        case XCB_DESTROY_NOTIFY:
          ForgetRequestor(reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window);
          break;
        case 0:  // an error: a reader's window that went away mid-transfer
          ForgetRequestor(reinterpret_cast<xcb_generic_error_t*>(event.get())->resource_id);
          break;
        default:
          break;
      }
    }
    if (xcb_connection_has_error(connection_)) return;  // the display has ended
    xcb_flush(connection_);
    const int timeout_ms = transfers_.empty() ? -1 : 1000;
    if (poll(&display, 1, timeout_ms) < 0 && errno != EINTR) return;
    DropStalledTransfers();
  }
}

bool TextOwner::HandOverToManager() {
  manager_ = InternAtom(connection_, "CLIPBOARD_MANAGER", true);
  if (SelectionOwner(connection_, manager_) == XCB_WINDOW_NONE) return false;
  // No list of targets in the property: the manager saves every one we offer.
  xcb_convert_selection(connection_, window_, manager_, InternAtom(connection_, "SAVE_TARGETS"),
                        InternAtom(connection_, "_PRYZMOL_WERTAL_SAVED"), owned_since_);
  Serve();
  return manager_took_it_.value_or(false);
}

xcb_atom_t TextOwner::TypeFor(xcb_atom_t target) const {
  if (target == atoms_.utf8_string || target == atoms_.text) return atoms_.utf8_string;
  if (target == atoms_.mime_utf8 || target == atoms_.mime_plain) return target;
  if (target == XCB_ATOM_STRING && text_is_ascii_) return XCB_ATOM_STRING;  // ASCII is Latin-1
  return XCB_ATOM_NONE;
}

void TextOwner::Answer(const xcb_selection_request_event_t& request) {
  // Obsolete readers name no property; ICCCM says to use the target's name.
  const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
  const bool too_early = request.time != XCB_CURRENT_TIME && request.time < owned_since_;
  if (request.selection != atoms_.clipboard || too_early) {
    SendSelectionNotify(connection_, request, XCB_ATOM_NONE);
    return;
  }
  if (request.target == atoms_.targets) {
    std::vector<xcb_atom_t> targets{atoms_.targets,   atoms_.timestamp, atoms_.utf8_string,
                                    atoms_.mime_utf8, atoms_.text,      atoms_.mime_plain};
    if (text_is_ascii_) targets.push_back(XCB_ATOM_STRING);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(targets.size()),
                        targets.data());
    SendSelectionNotify(connection_, request, property);
  } else if (request.target == atoms_.timestamp) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                        XCB_ATOM_INTEGER, 32, 1, &owned_since_);
    SendSelectionNotify(connection_, request, property);
  } else if (const xcb_atom_t type = TypeFor(request.target); type != XCB_ATOM_NONE) {
    SendText(request, property, type);
  } else {
    SendSelectionNotify(connection_, request, XCB_ATOM_NONE);
  }
}

void TextOwner::SendText(const xcb_selection_request_event_t& request, xcb_atom_t property,
                         xcb_atom_t type) {
  if (text_.size() <= chunk_size_) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                        static_cast<std::uint32_t>(text_.size()), text_.data());
    SendSelectionNotify(connection_, request, property);
    return;
  }
  // INCR: the reader deletes the property each time it has taken a piece;
  // watching for that (and for its window's end) must start before we answer.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &events);
  const auto size = static_cast<std::uint32_t>(std::min<std::size_t>(text_.size(), UINT32_MAX));
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms_.incr,
                      32, 1, &size);
  transfers_[{request.requestor, property}] = Transfer{type, 0, Clock::now()};
  SendSelectionNotify(connection_, request, property);
}

void TextOwner::Continue(const xcb_property_notify_event_t& event) {
  if (event.state != XCB_PROPERTY_DELETE) return;
  const auto found = transfers_.find({event.window, event.atom});
  if (found == transfers_.end()) return;
  Transfer& transfer = found->second;
  const std::size_t piece = std::min(chunk_size_, text_.size() - transfer.offset);
  // The last piece is followed by an empty one, which tells the reader it has all.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, event.window, event.atom, transfer.type,
                      8, static_cast<std::uint32_t>(piece), text_.data() + transfer.offset);
  transfer.offset += piece;
  transfer.last_progress = Clock::now();
  if (piece > 0) return;
  transfers_.erase(found);
  const xcb_window_t requestor = event.window;
  if (std::none_of(transfers_.begin(), transfers_.end(),
                   [requestor](const auto& entry) { return entry.first.first == requestor; })) {
    const std::uint32_t no_events = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &no_events);
  }
}

// Sends nothing to the server: the window may be gone, and a request about it
// would only bring back another error.
void TextOwner::ForgetRequestor(xcb_window_t requestor) {
  std::erase_if(transfers_,
                [requestor](const auto& entry) { return entry.first.first == requestor; });
}

void TextOwner::DropStalledTransfers() {
  const auto now = Clock::now();
  std::erase_if(transfers_, [now](const auto& entry) {
    return now - entry.second.last_progress > kStalledTransfer;
  });
}

}  // namespace pryzmol::clipboard::x11
