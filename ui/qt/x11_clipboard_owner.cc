#include "ui/qt/x11_clipboard_owner.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace pryzmol::ui::qt::x11 {
namespace {

xcb_window_t SelectionOwner(xcb_connection_t* connection, std::string_view selection_name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(selection_name.size()),
                          selection_name.data()),
          nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return XCB_WINDOW_NONE;  // nobody ever used it
  const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                    nullptr),
      &std::free);
  if (!owner) return XCB_WINDOW_NONE;
  return owner->owner;
}

}  // namespace

std::optional<std::uint32_t> OwnClipboardWindow(xcb_connection_t* connection) {
  const xcb_window_t owner = SelectionOwner(connection, "CLIPBOARD");
  // Every id a client creates lies in the range the server gave it.
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (owner == XCB_WINDOW_NONE || (owner & ~setup->resource_id_mask) != setup->resource_id_base) {
    return std::nullopt;
  }
  return owner;
}

bool ClipboardManagerRuns(xcb_connection_t* connection) {
  return SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE;
}

}  // namespace pryzmol::ui::qt::x11
