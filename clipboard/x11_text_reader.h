// Reads the X11 clipboard's text as a paste does, large texts in increments,
// giving up on an owner that stops answering.
#ifndef PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_
#define PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

#include "clipboard/text_forms.h"

namespace pryzmol::clipboard::x11 {

struct ClipboardTextRead {
  TextRead read;
  // Who owned the clipboard when it was read: only while that owner still has
  // it may the text be replaced (TextOwner::TakeOverFrom).
  xcb_window_t owner = XCB_WINDOW_NONE;
};

// Connects to the display named by DISPLAY; nothing when there is none.
// `patience` bounds each wait for the owner, not the whole transfer.
std::optional<ClipboardTextRead> ReadClipboardText(std::chrono::milliseconds patience);

}  // namespace pryzmol::clipboard::x11

#endif  // PRYZMOL_CLIPBOARD_X11_TEXT_READER_H_
