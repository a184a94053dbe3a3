#include "ui/qt/x11_clipboard_owner.h"

#include <xcb/xcb.h>

#include <string_view>

#include "clipboard/xcb_selection.h"

namespace pryzmol::ui::qt::x11 {
namespace {

using clipboard::x11::InternAtom;
using clipboard::x11::SelectionOwner;

// Asked without creating the name: a name nobody has used has no owner.
xcb_window_t OwnerOf(xcb_connection_t* connection, std::string_view selection_name) {
  return SelectionOwner(connection, InternAtom(connection, selection_name, true));
}

}  // namespace

std::optional<std::uint32_t> OwnClipboardWindow(xcb_connection_t* connection) {
  const xcb_window_t owner = OwnerOf(connection, "CLIPBOARD");
  // Every id a client creates lies in the range the server gave it.
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (owner == XCB_WINDOW_NONE || (owner & ~setup->resource_id_mask) != setup->resource_id_base) {
    return std::nullopt;
  }
  return owner;
}

bool ClipboardManagerRuns(xcb_connection_t* connection) {
  return OwnerOf(connection, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE;
}

}  // namespace pryzmol::ui::qt::x11
