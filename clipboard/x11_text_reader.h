// Reads the X11 clipboard's text as a paste does, large texts in increments,
// giving up on an owner that stops answering.
#ifndef PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_
#define PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "clipboard/text_forms.h"

namespace pryzmol::clipboard::x11 {

struct ClipboardTextRead {
  TextRead read;
  // Who owned the clipboard when it was read: only while that owner still has
  // it may the text be replaced (TextOwner::TakeOverFrom).
  xcb_window_t owner = XCB_WINDOW_NONE;
};

// Connects to the display named by DISPLAY; nothing when there is none, or
// when it has not let us in and answered our first questions by
// `connect_deadline` or within `patience`. `patience` then bounds each wait
// for the owner, not the whole transfer.
std::optional<ClipboardTextRead> ReadClipboardText(
    std::chrono::milliseconds patience, std::chrono::steady_clock::time_point connect_deadline =
                                            std::chrono::steady_clock::time_point::max());

// The text of `selection` ("CLIPBOARD", "PRIMARY", "XdndSelection"), asked
// for as of `time`: a drop's source may serve only requests that carry the
// drop's own time. Gives up at `deadline`, however slowly the owner answers
// or sends its increments; nothing when there is no display.
std::optional<ClipboardTextRead> ReadSelectionText(std::string_view selection, xcb_timestamp_t time,
                                                   std::chrono::steady_clock::time_point deadline);

}  // namespace pryzmol::clipboard::x11

#endif  // PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_
