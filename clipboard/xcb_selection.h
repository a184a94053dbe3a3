// The few pieces of the X11 selection protocol, on XCB, that the program, its
// clipboard holder and the tests' clipboard peer all need.
#ifndef PRYZMOL_CLIPBOARD_XCB_SELECTION_H_
#define PRYZMOL_CLIPBOARD_XCB_SELECTION_H_

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace pryzmol::clipboard::x11 {

// XCB hands replies and events over to be freed with free().
template <typename Reply>
using XcbOwned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply>
XcbOwned<Reply> Owned(Reply* reply) {
  return XcbOwned<Reply>(reply, &std::free);
}

// The atom of `name`; XCB_ATOM_NONE when `only_if_exists` and nobody has
// used the name yet, or when the server does not answer.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name,
                      bool only_if_exists = false);

// The window that owns `selection`, or XCB_WINDOW_NONE.
xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection);

// Tells the requestor that its request is answered in `property`, or refused
// when `property` is XCB_ATOM_NONE.
void SendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property);

}  // namespace pryzmol::clipboard::x11

#endif  // PRYZMOL_CLIPBOARD_XCB_SELECTION_H_
