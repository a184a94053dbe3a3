#include "ui/qt/bounded_text_read.h"

#include <QGuiApplication>

#ifdef PW_HAVE_X11_TEXT_READER
#include <xcb/xcb.h>

#include "clipboard/x11_text_reader.h"
#include "clipboard/xcb_selection.h"
#include "ui/qt/x11_drop_time.h"
#endif
#ifdef PW_HAVE_WAYLAND_TEXT_READER
#include <QMimeData>
#include <string>
#include <vector>

#include "clipboard/wayland_text_reader.h"
#include "ui/qt/wayland_drop_offer.h"
#endif

namespace pryzmol::ui::qt {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef PW_HAVE_X11_TEXT_READER
const char* X11SelectionName(TextSource source) {
  switch (source) {
    case TextSource::kClipboard:
      return "CLIPBOARD";
    case TextSource::kPrimarySelection:
      return "PRIMARY";
    case TextSource::kDrop:
      break;
  }
  return "XdndSelection";
}

BoundedTextRead X11Read(TextSource source) {
  const xcb_timestamp_t time =
      source == TextSource::kDrop ? x11::LatestDropTime() : xcb_timestamp_t{XCB_CURRENT_TIME};
  return [selection = X11SelectionName(source),
          time](Clock::time_point deadline) -> std::optional<clipboard::TextRead> {
    auto read = clipboard::x11::ReadSelectionText(selection, time, deadline);
    if (!read) return std::nullopt;
    return std::move(read->read);
  };
}
#endif

#ifdef PW_HAVE_WAYLAND_TEXT_READER
// The forms as the drop's source listed them; Qt asks nobody for them.
std::vector<std::string> OfferedForms(const QMimeData* offer) {
  std::vector<std::string> forms;
  if (!offer) return forms;
  for (const QString& form : offer->formats()) forms.push_back(form.toStdString());
  return forms;
}

BoundedTextRead WaylandRead(TextSource source, const QMimeData* offer) {
  // A drop's data comes only through the offer Qt holds.
  if (source == TextSource::kDrop) return wayland::DropTextRead(OfferedForms(offer));
  const auto selection = source == TextSource::kClipboard
                             ? clipboard::wayland::Selection::kClipboard
                             : clipboard::wayland::Selection::kPrimary;
#ifdef PW_HAVE_X11_TEXT_READER
  // A compositor without data-control (GNOME's Mutter) keeps XWayland's
  // selections in step with its own: read there, the wait stays bounded and
  // off the window's thread, where Qt's own read would hold the window and
  // remember a failed read of the offer until the next one.
  BoundedTextRead through_xwayland = X11Read(source);
#else
  BoundedTextRead through_xwayland = [](Clock::time_point) -> std::optional<clipboard::TextRead> {
    return std::nullopt;
  };
#endif
  return [selection, through_xwayland = std::move(through_xwayland)](
             Clock::time_point deadline) -> std::optional<clipboard::TextRead> {
    if (auto read = clipboard::wayland::ReadSelectionText(selection, deadline)) return read;
    return through_xwayland(deadline);
  };
}
#endif

bool OnX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

BoundedTextRead BoundedTextReadOf(TextSource source, const QMimeData* offer) {
#ifdef PW_HAVE_X11_TEXT_READER
  if (OnX11()) return X11Read(source);
#endif
#ifdef PW_HAVE_WAYLAND_TEXT_READER
  if (OnWayland()) return WaylandRead(source, offer);
#endif
  static_cast<void>(source);
  static_cast<void>(offer);
  return {};
}

std::optional<bool> MayHoldTextWithoutAsking(TextSource source) {
#ifdef PW_HAVE_X11_TEXT_READER
  if (source != TextSource::kDrop && OnX11()) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_atom_t selection = clipboard::x11::InternAtom(connection, X11SelectionName(source));
    return clipboard::x11::SelectionOwner(connection, selection) != XCB_WINDOW_NONE;
  }
#endif
  static_cast<void>(source);
  return std::nullopt;
}

}  // namespace pryzmol::ui::qt
