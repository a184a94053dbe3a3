/*
 * Reads a selection's text by asking its owner to convert it and collecting the answer from a
 * property of a private window. ReadOnOwnConnection connects, creates the window and builds a
 * Reader, whose constructor gets the atoms and the owner from the server; Read then asks for the
 * owner's targets, rules out copied files, and fetches the best text form. Below it, Convert sends
 * a request and waits for the reply, and TakeProperty empties the property. Conversions must run
 * one after another, since they share that one property.
 */
#include "clipboard/x11_text_reader.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/socket_deadline.h"
#include "clipboard/x11_display.h"
#include "clipboard/xcb_selection.h"

namespace pryzmol::clipboard::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// The names asked for: the protocol's own and every text form.
constexpr std::array<std::string_view, 8> kAtomNames = {"TARGETS",
                                                        "INCR",
                                                        "_PRYZMOL_WERTAL_CLIPBOARD",
                                                        "text/plain;charset=utf-8",
                                                        "UTF8_STRING",
                                                        "STRING",
                                                        "text/plain",
                                                        std::string_view(kUriListForm)};

// Reads one selection over a connection and window that it borrows and that must outlive it. The
// window has to select property changes, or the pieces of an incremental transfer would go
// unnoticed.
class Reader {
 public:
  struct Bounds {
    std::chrono::milliseconds patience;  // for each answer
    Clock::time_point deadline;          // for the whole transfer
  };

  Reader(xcb_connection_t* connection, xcb_window_t window, std::string_view selection,
         xcb_timestamp_t time, Bounds bounds)
      : connection_(connection), window_(window), time_(time), bounds_(bounds) {
    const auto intern = [this](std::string_view name) {
      return xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    };
    // All at once, then the answers: one round trip instead of one a name.
    const xcb_intern_atom_cookie_t selection_cookie = intern(selection);
    std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies{};
    for (std::size_t i = 0; i < kAtomNames.size(); ++i) cookies[i] = intern(kAtomNames[i]);
    // The selection's atom has to be known before its owner can be asked for. A name whose reply
    // fails is left as XCB_ATOM_NONE.
    auto selection_reply = Owned(xcb_intern_atom_reply(connection_, selection_cookie, nullptr));
    selection_ = selection_reply ? selection_reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    for (std::size_t i = 0; i < kAtomNames.size(); ++i) {
      auto reply = Owned(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
      atoms_[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    owner_ = SelectionOwner(connection_, selection_);
  }

  // An early return that leaves the status alone means there is no text to give: no owner, local
  // files, no usable form, or a refusal. kNoAnswer is set when a wait ended without the owner's
  // reply.
  ClipboardTextRead Read() {
    ClipboardTextRead result;
    result.owner = owner_;
    if (result.owner == XCB_WINDOW_NONE) return result;

    std::vector<std::string> offered;
    switch (Fetch(Atom("TARGETS"), &offered)) {
      case Got::kNoAnswer:
        result.read.status = TextRead::Status::kNoAnswer;
        return result;
      case Got::kRefused:  // an old owner without a list: the text forms may still work
        offered = {"UTF8_STRING", "STRING"};
        break;
      case Got::kData:
        break;
    }
    // Files come before text because an owner of copied files may offer their paths as text too.
    // If the list is refused or names no local files, the text forms still get their turn.
    if (std::find(offered.begin(), offered.end(), kUriListForm) != offered.end()) {
      std::string uri_list;
      const Got got = FetchText(Atom(kUriListForm), &uri_list);
      if (got == Got::kNoAnswer) {
        result.read.status = TextRead::Status::kNoAnswer;
        return result;
      }
      if (got == Got::kData && ListsLocalFiles(uri_list)) return result;
    }
    const std::optional<std::string> form = ChosenTextForm(offered);
    if (!form) return result;
    std::string text;
    switch (FetchText(Atom(*form), &text)) {
      case Got::kNoAnswer:
        result.read.status = TextRead::Status::kNoAnswer;
        return result;
      case Got::kRefused:
        return result;
      case Got::kData:
        break;
    }
    // The form goes along because it decides the encoding: STRING is Latin-1 by convention.
    result.read = {TextRead::Status::kText, AsUtf8(*form, std::move(text))};
    return result;
  }

 private:
  // After Convert, kData means that the value is waiting in the property; after FetchText or
  // Fetch, that it has been copied out. A refusal may leave another target worth trying, while
  // kNoAnswer ends the whole read.
  enum class Got { kData, kRefused, kNoAnswer };

  // The name must be in kAtomNames, since its position there is the index into atoms_: "INCR"
  // gives 1. A new text form needs its name added to that array first.
  xcb_atom_t Atom(std::string_view name) const {
    const auto found = std::find(kAtomNames.begin(), kAtomNames.end(), name);
    return atoms_[static_cast<std::size_t>(found - kAtomNames.begin())];
  }

  // The next event, or nothing once the patience or the deadline has run out.
  XcbOwned<xcb_generic_event_t> NextEvent() {
    // The patience starts afresh with each call, so a long transfer may go on while events keep
    // coming, up to the overall deadline. With 500 ms of patience and 200 ms left to the deadline,
    // this wait ends after 200 ms.
    const auto deadline = std::min(Clock::now() + bounds_.patience, bounds_.deadline);
    pollfd display{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
    for (;;) {
      // The queue is looked at before poll, because xcb may have read events off the socket while
      // it waited for a reply; poll would not see those and would sleep on.
      if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) return Owned(event);
      if (xcb_connection_has_error(connection_)) break;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      // An interrupted poll goes round again, with the time left worked out anew from the same
      // deadline.
      if (poll(&display, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    }
    return Owned<xcb_generic_event_t>(nullptr);
  }

  // Asks the owner for `target` and waits for its answer in our property.
  Got Convert(xcb_atom_t target) {
    xcb_convert_selection(connection_, window_, selection_, target,
                          Atom("_PRYZMOL_WERTAL_CLIPBOARD"), time_);
    // The request may still sit in xcb's buffer, and the wait below does not send it.
    xcb_flush(connection_);
    while (auto event = NextEvent()) {
      // The mask drops the bit that marks an event sent by another client, as this one is: 159
      // becomes 31, XCB_SELECTION_NOTIFY. Other events are passed over, such as the notice that
      // the owner has written the property.
      if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) continue;
      const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
      if (notify->requestor != window_ || notify->selection != selection_) continue;
      // Some owners (Qt's drag source) refuse without naming the target.
      if (notify->target != target && notify->property != XCB_ATOM_NONE) continue;
      return notify->property == XCB_ATOM_NONE ? Got::kRefused : Got::kData;
    }
    return Got::kNoAnswer;
  }

  // Takes the property's value and deletes it, which also asks an owner
  // sending in increments for the next piece.
  XcbOwned<xcb_get_property_reply_t> TakeProperty() {
    // The length counts 4-byte units, so this asks for up to about 4 GiB in one go. That matters
    // for the deletion too, as the server deletes a property only when the read reached its end.
    // Any type is accepted, since the caller has to tell INCR from text.
    return Owned(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, Atom("_PRYZMOL_WERTAL_CLIPBOARD"),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr));
  }

  static void Append(const xcb_get_property_reply_t& reply, std::string* bytes) {
    const auto* data = static_cast<const char*>(xcb_get_property_value(&reply));
    const int length = xcb_get_property_value_length(&reply);
    if (length > 0) bytes->append(data, static_cast<std::size_t>(length));
  }

  // Appends to `text`, which may hold part of a transfer that then failed; it is complete only
  // with kData.
  Got FetchText(xcb_atom_t target, std::string* text) {
    const Got got = Convert(target);
    if (got != Got::kData) return got;
    auto reply = TakeProperty();
    if (!reply) return Got::kRefused;
    // An INCR value is just the announcement of a transfer with a size hint, so it is not added to
    // the text.
    if (reply->type != Atom("INCR")) {
      Append(*reply, text);
      return Got::kData;
    }
    xcb_flush(connection_);  // the deletion starts the transfer
    // Each piece arrives as a new value of the property; an empty one ends it.
    while (auto event = NextEvent()) {
      if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
      // Our own deletions raise this event as well, with another state. Taking one for a new piece
      // would read a missing property as empty and end the text too soon.
      if (notify->window != window_ || notify->atom != Atom("_PRYZMOL_WERTAL_CLIPBOARD") ||
          notify->state != XCB_PROPERTY_NEW_VALUE) {
        continue;
      }
      auto piece = TakeProperty();
      xcb_flush(connection_);
      if (!piece) return Got::kRefused;
      // Pieces of 256 KiB, 10 KiB and 0 bytes give 266 KiB of text and end here on the third.
      if (xcb_get_property_value_length(piece.get()) == 0) return Got::kData;
      Append(*piece, text);
    }
    return Got::kNoAnswer;
  }

  // Fetches a list of atoms, as TARGETS returns, and turns it into names. Any format other than 32
  // bits cannot be such a list and counts as a refusal.
  Got Fetch(xcb_atom_t target, std::vector<std::string>* names) {
    const Got got = Convert(target);
    if (got != Got::kData) return got;
    auto reply = TakeProperty();
    if (!reply || reply->format != 32) return Got::kRefused;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 24 of them make 6 atoms.
    const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    // All names are requested before the first reply is awaited, so 6 atoms cost one round trip
    // instead of 6.
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (std::size_t i = 0; i < count; ++i) {
      cookies.push_back(xcb_get_atom_name(connection_, atoms[i]));
    }
    for (const xcb_get_atom_name_cookie_t cookie : cookies) {
      auto name = Owned(xcb_get_atom_name_reply(connection_, cookie, nullptr));
      // An atom the server cannot name is left out, and the rest of the list still counts.
      if (!name) continue;
      names->emplace_back(xcb_get_atom_name_name(name.get()),
                          static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
    }
    return Got::kData;
  }

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_timestamp_t time_;
  Bounds bounds_;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
  std::array<xcb_atom_t, kAtomNames.size()> atoms_{};
};

// Nothing means that the server could not be reached or failed; trouble with the selection's owner
// shows in the returned read's status instead.
std::optional<ClipboardTextRead> ReadOnOwnConnection(std::string_view selection,
                                                     xcb_timestamp_t time, Reader::Bounds bounds,
                                                     Clock::time_point connect_deadline) {
  // The server itself gets one patience for the connection and the questions
  // before the owner's turn; the owner gets its own for each answer.
  const Clock::time_point server_deadline =
      std::min({Clock::now() + bounds.patience, bounds.deadline, connect_deadline});
  DisplayConnection display = ConnectToDisplay(server_deadline);
  if (!display.connection) return std::nullopt;
  xcb_connection_t* connection = display.connection.get();
  // Optional so that it can be built inside the block, where its questions to the server fall
  // under the server's deadline, and still be used after it. Read runs outside, under its own
  // bounds.
  std::optional<Reader> reader;
  {
    const SocketDeadline bound(xcb_get_file_descriptor(connection), server_deadline);
    // An unmapped input-only window to receive the text: nothing on the screen.
    const xcb_window_t window = xcb_generate_id(connection);
    // Each piece of an incremental transfer is announced by such an event on this window.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, display.screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    reader.emplace(connection, window, selection, time, bounds);
  }
  // Has to come before Read: after a broken connection the owner would be XCB_WINDOW_NONE, and a
  // dead server would look like an empty clipboard.
  if (xcb_connection_has_error(connection)) return std::nullopt;
  return reader->Read();
}

}  // namespace

std::optional<ClipboardTextRead> ReadClipboardText(std::chrono::milliseconds patience,
                                                   Clock::time_point connect_deadline) {
  // With the deadline at the clock's maximum, the patience alone decides how long each wait lasts.
  return ReadOnOwnConnection("CLIPBOARD", XCB_CURRENT_TIME, {patience, Clock::time_point::max()},
                             connect_deadline);
}

std::optional<ClipboardTextRead> ReadSelectionText(std::string_view selection, xcb_timestamp_t time,
                                                   Clock::time_point deadline) {
  // The patience is all the time that is left, so the deadline is what ends the read. If it has
  // already passed, ConnectToDisplay gives up at once and the result is nothing.
  const auto patience =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return ReadOnOwnConnection(selection, time, {patience, deadline}, deadline);
}

}  // namespace pryzmol::clipboard::x11
