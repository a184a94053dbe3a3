// Another program's text read apart from Qt: on a connection of its own, on
// any thread, giving up at a deadline, so that a stalled owner cannot hold
// the window.
#ifndef PRYZMOL_UI_QT_BOUNDED_TEXT_READ_H_
#define PRYZMOL_UI_QT_BOUNDED_TEXT_READ_H_

#include <chrono>
#include <functional>
#include <optional>

#include "clipboard/text_forms.h"

class QMimeData;

namespace pryzmol::ui::qt {

// Where another program's text comes from.
enum class TextSource { kClipboard, kPrimarySelection, kDrop };

// Reads the text, giving up at the deadline. Nothing when it turns out that
// the desktop offers no such read (a Wayland compositor with neither
// data-control nor XWayland): Qt's own read, which waits on the window's
// thread, is then all there is.
using BoundedTextRead = std::function<std::optional<clipboard::TextRead>(
    std::chrono::steady_clock::time_point deadline)>;

// Call on the window's thread as the text is asked for: a drop is read as of
// the latest drop, from `offer`, the data Qt hands over with it. Empty where
// no such read is built for the platform.
BoundedTextRead BoundedTextReadOf(TextSource source, const QMimeData* offer);

// Whether `source` may hold text, as far as is known without asking its
// owner: on X11 only the owner knows its formats, and a stalled one would
// hold the window. Nothing where asking through Qt costs no wait.
std::optional<bool> MayHoldTextWithoutAsking(TextSource source);

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_BOUNDED_TEXT_READ_H_
