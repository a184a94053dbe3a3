// A drop on one of this program's native Wayland windows, read apart from Qt.
// Qt reads a drop's data on the window's thread, waiting on a silent source
// for a second at every read; Debian's Qt 6.4 has no interface to the offer
// behind a drop, so the program watches the events of Qt's data devices
// itself (wayland_drop_offer.cc tells how) and asks for the text on the offer
// that Qt holds.
#ifndef PRYZMOL_UI_QT_WAYLAND_DROP_OFFER_H_
#define PRYZMOL_UI_QT_WAYLAND_DROP_OFFER_H_

#include <string>
#include <vector>

#include "ui/qt/bounded_text_read.h"

namespace pryzmol::ui::qt::wayland {

// Call on the window's thread while a drop is handled: asks the drop's source
// for its text in the most faithful of the `offered` forms, and returns the
// read of it, which may run on any thread and ends by its deadline. Empty
// when no drop that this program can read itself is being handled.
BoundedTextRead DropTextRead(const std::vector<std::string>& offered);

// Call while a drop is handled that takes nothing: Qt lets go of the offer
// without finishing it, which the compositor passes on to the source as a
// cancelled drag. Does nothing outside a drop.
void RefuseDrop();

}  // namespace pryzmol::ui::qt::wayland

#endif  // PRYZMOL_UI_QT_WAYLAND_DROP_OFFER_H_
