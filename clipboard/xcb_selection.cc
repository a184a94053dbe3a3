/*
 * Looks up atoms and selection owners and answers selection requests. Both lookups block until the
 * server replies and turn a failed reply into the protocol's "none" value, so callers test one
 * result. The answer is only queued: the caller must flush the connection for it to leave.
 */
#include "clipboard/xcb_selection.h"

#include <array>
#include <cstdint>

namespace pryzmol::clipboard::x11 {

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name, bool only_if_exists) {
  auto reply = Owned(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, only_if_exists ? 1 : 0,
                                            static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr));
  if (!reply) return XCB_ATOM_NONE;
  return reply->atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  // Zero is no valid atom to ask about, so the result of a failed InternAtom can be passed
  // straight in.
  if (selection == XCB_ATOM_NONE) return XCB_WINDOW_NONE;
  auto reply = Owned(xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection), nullptr));
  if (!reply) return XCB_WINDOW_NONE;
  return reply->owner;
}

void SendSelectionNotify(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property) {
  // Events travel as 32 bytes whatever their type.
  std::array<char, 32> buffer{};
  auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(buffer.data());
  notify->response_type = XCB_SELECTION_NOTIFY;
  // Time, selection and target repeat the request's own, which lets the requestor match this
  // answer to what it asked.
  notify->time = request.time;
  notify->requestor = request.requestor;
  notify->selection = request.selection;
  notify->target = request.target;
  notify->property = property;
  xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, buffer.data());
}

}  // namespace pryzmol::clipboard::x11
