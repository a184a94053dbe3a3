// Owns the X11 clipboard with one UTF-8 text and serves it to every reader,
// large texts in increments, until another program takes the clipboard.
#ifndef PRYZMOL_CLIPBOARD_X11_TEXT_OWNER_H_
#define PRYZMOL_CLIPBOARD_X11_TEXT_OWNER_H_

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace pryzmol::clipboard::x11 {

class TextOwner {
 public:
  // Connects to the display named by DISPLAY; nullptr when there is none or
  // it has not answered by `deadline`. TakeOverFrom gives the server 3
  // seconds of its own.
  static std::unique_ptr<TextOwner> Connect(std::string utf8_text,
                                            std::chrono::steady_clock::time_point deadline);
  ~TextOwner();
  TextOwner(const TextOwner&) = delete;
  TextOwner& operator=(const TextOwner&) = delete;

  // Takes the clipboard, but only while `previous_owner` still has it: the
  // check and the take-over happen under a server grab, so a program that
  // copied in the meantime keeps its clipboard.
  bool TakeOverFrom(xcb_window_t previous_owner);

  // Answers readers until another program owns the clipboard or the display
  // goes away.
  void Serve();

  // Asks the desktop's clipboard manager (freedesktop's CLIPBOARD_MANAGER) to
  // keep the text, and answers its reads until it says it has; false when no
  // manager runs or it refuses, and then the text is still ours to serve.
  bool HandOverToManager();

 private:
  struct Atoms {
    xcb_atom_t clipboard, targets, timestamp, incr, utf8_string, text, mime_utf8, mime_plain,
        time_probe;
  };
  // A reader fetching a large text piece by piece.
  struct Transfer {
    xcb_atom_t type;
    std::size_t offset = 0;
    std::chrono::steady_clock::time_point last_progress;
  };
  using TransferKey = std::pair<xcb_window_t, xcb_atom_t>;  // requestor window, property

  TextOwner(xcb_connection_t* connection, xcb_screen_t* screen, std::string utf8_text);
  xcb_timestamp_t ServerTime();
  void Answer(const xcb_selection_request_event_t& request);
  // The text as the type a target asks for, or XCB_NONE when it has no such form.
  xcb_atom_t TypeFor(xcb_atom_t target) const;
  void SendText(const xcb_selection_request_event_t& request, xcb_atom_t property, xcb_atom_t type);
  void Continue(const xcb_property_notify_event_t& event);
  void ForgetRequestor(xcb_window_t requestor);
  void DropStalledTransfers();

  xcb_connection_t* connection_;
  xcb_window_t window_;
  Atoms atoms_{};
  std::string text_;
  bool text_is_ascii_;
  xcb_timestamp_t owned_since_ = XCB_CURRENT_TIME;
  std::size_t chunk_size_;
  std::map<TransferKey, Transfer> transfers_;
  // While handing over: the manager's selection, and its answer once given.
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  std::optional<bool> manager_took_it_;
};

}  // namespace pryzmol::clipboard::x11

#endif  // PRYZMOL_CLIPBOARD_X11_TEXT_OWNER_H_
