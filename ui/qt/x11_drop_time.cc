/*
 * An application-wide native event filter copies the timestamp out of XdndDrop client messages
 * into one field, which LatestDropTime reads back; until NoteDropTimes has installed the filter,
 * readers get XCB_CURRENT_TIME.
 */
#include "ui/qt/x11_drop_time.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include "clipboard/xcb_selection.h"

namespace pryzmol::ui::qt::x11 {
namespace {

// Sees each XdndDrop before Qt handles it, and lets Qt have it.
class DropTimeFilter : public QAbstractNativeEventFilter {
 public:
  explicit DropTimeFilter(xcb_atom_t drop) : drop_(drop) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events made with SendEvent, as XdndDrop is: it arrives as 161 (0x80 | 33),
    // and the mask leaves 33, XCB_CLIENT_MESSAGE.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // In XdndDrop, data32[0] is the source window and data32[2] the timestamp; each later drop
    // overwrites it.
    if (client->type == drop_ && client->format == 32) latest_ = client->data.data32[2];
    return false;
  }

  std::uint32_t latest() const { return latest_; }

 private:
  const xcb_atom_t drop_;
  std::uint32_t latest_ = XCB_CURRENT_TIME;
};

DropTimeFilter* filter = nullptr;

}  // namespace

void NoteDropTimes() {
  if (filter) return;
  // The offscreen platform answers for X11 too, without a connection.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Leaves filter null, so a later call tries again.
  if (!x11 || !x11->connection()) return;
  filter = new DropTimeFilter(clipboard::x11::InternAtom(x11->connection(), "XdndDrop"));
  qGuiApp->installNativeEventFilter(filter);
}

std::uint32_t LatestDropTime() {
  return filter ? filter->latest() : std::uint32_t{XCB_CURRENT_TIME};
}

}  // namespace pryzmol::ui::qt::x11
