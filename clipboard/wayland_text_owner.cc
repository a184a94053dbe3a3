/*
 * Takes over the Wayland selection with a text kept in memory and writes that text into the pipes
 * of the clients that ask for it. Connect binds the seat and the data-control manager and learns
 * the current selection; ReadText and the take-over calls work on that selection, and Serve comes
 * last, once a take-over has succeeded. Events arrive through static callbacks, which run during a
 * round trip or a dispatch and leave what they learn in offers_, selection_, readers_ and over_.
 * These fields have no lock: the thread inside SocketDeadline touches only the socket.
 */
#include "clipboard/wayland_text_owner.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "clipboard/pipe_reading.h"
#include "clipboard/socket_deadline.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pryzmol::clipboard::wayland {
namespace {

using Clock = std::chrono::steady_clock;

// As long as the program that copied may pause while handing its text over.
constexpr std::chrono::milliseconds kSelectionRead{3000};
// As long as the compositor may take to answer.
constexpr std::chrono::milliseconds kCompositorPatience{3000};
// A reader that stops reading for this long is given up.
constexpr auto kStalledReader = std::chrono::seconds(30);

// TakeOverIfStillHolding asks for this form because its bytes can be compared with text_ as they
// come.
constexpr std::string_view kUtf8Text = "text/plain;charset=utf-8";

TextOwner* Self(void* data) {
  return static_cast<TextOwner*>(data);
}

}  // namespace

std::unique_ptr<TextOwner> TextOwner::Connect(std::string utf8_text, Clock::time_point deadline) {
  if (Clock::now() >= deadline) return nullptr;
  std::unique_ptr<TextOwner> owner(new TextOwner(std::move(utf8_text)));
  owner->display_ = wl_display_connect(nullptr);
  if (!owner->display_) return nullptr;
  // Covers both round trips in Bind and ends on return, so Serve may later wait without limit.
  const SocketDeadline bound(wl_display_get_fd(owner->display_), deadline);
  if (!owner->Bind()) return nullptr;
  return owner;
}

TextOwner::TextOwner(std::string utf8_text) {
  SetText(std::move(utf8_text));
}

void TextOwner::SetText(std::string utf8_text) {
  text_ = std::move(utf8_text);
  // Worked out anew for each text, since Offer relies on it; an empty text counts as ASCII.
  text_is_ascii_ = std::all_of(text_.begin(), text_.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TextOwner::~TextOwner() {
  for (const auto& [fd, reader] : readers_) close(fd);
  // Connect leaves display_ null when it finds no compositor, and then there is no protocol object
  // to destroy.
  if (!display_) return;
  for (const auto& [offer, types] : offers_) zwlr_data_control_offer_v1_destroy(offer);
  if (source_) zwlr_data_control_source_v1_destroy(source_);
  if (device_) zwlr_data_control_device_v1_destroy(device_);
  if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool TextOwner::Bind() {
  // libwayland keeps a pointer to the listener, not a copy, so it has to outlive the proxy.
  static const wl_registry_listener registry_listener = {&OnGlobal, &OnGlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &registry_listener, this);
  // Globals are reported as events: OnGlobal has filled seat_ and manager_ by the time this
  // returns, if the compositor has them.
  if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return false;

  static const zwlr_data_control_device_v1_listener device_listener = {
      &OnDataOffer, &OnSelection, &OnFinished, &OnPrimarySelection};
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &device_listener, this);
  // Brings the current selection and the types it is offered in.
  return wl_display_roundtrip(display_) >= 0;
}

void TextOwner::OnGlobal(void* self, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t /*version*/) {
  TextOwner& owner = *Self(self);
  const std::string_view kind = interface;
  if (kind == wl_seat_interface.name && !owner.seat_) {
    owner.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (kind == zwlr_data_control_manager_v1_interface.name && !owner.manager_) {
    // Bound at version 1, which does not report the primary selection.
    owner.manager_ = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
  }
}

void TextOwner::OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

void TextOwner::OnDataOffer(void* self, zwlr_data_control_device_v1*,
                            zwlr_data_control_offer_v1* offer) {
  static const zwlr_data_control_offer_v1_listener offer_listener = {&OnOfferMimeType};
  // Makes an entry with no types yet, so that even an offer that names none is found and destroyed
  // later.
  Self(self)->offers_[offer];
  zwlr_data_control_offer_v1_add_listener(offer, &offer_listener, self);
}

void TextOwner::OnOfferMimeType(void* self, zwlr_data_control_offer_v1* offer,
                                const char* mime_type) {
  Self(self)->offers_[offer].emplace_back(mime_type);
}

void TextOwner::OnSelection(void* self, zwlr_data_control_device_v1*,
                            zwlr_data_control_offer_v1* offer) {
  TextOwner& owner = *Self(self);
  // Offers other than the newest selection are of no more use.
  for (auto it = owner.offers_.begin(); it != owner.offers_.end();) {
    // A null offer, meaning an empty clipboard, matches no entry, so all of them are destroyed.
    if (it->first == offer) {
      ++it;
      continue;
    }
    zwlr_data_control_offer_v1_destroy(it->first);
    it = owner.offers_.erase(it);
  }
  owner.selection_ = offer;
}

void TextOwner::OnFinished(void* self, zwlr_data_control_device_v1*) {
  Self(self)->over_ = true;
}

void TextOwner::OnPrimarySelection(void*, zwlr_data_control_device_v1*,
                                   zwlr_data_control_offer_v1*) {}

std::optional<std::string> TextOwner::ReadSelection(const std::string& mime_type) const {
  std::array<int, 2> pipe_ends{};
  if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return std::nullopt;
  zwlr_data_control_offer_v1_receive(selection_, mime_type.c_str(), pipe_ends[1]);
  // The request must leave before the wait below, or nobody would write into the pipe.
  wl_display_flush(display_);
  // While this copy of the writing end stayed open, the reading end would never see the end of the
  // text.
  close(pipe_ends[1]);
  return ReadToEnd(pipe_ends[0], kSelectionRead, Clock::time_point::max());
}

TextRead TextOwner::ReadText() {
  const auto offered = offers_.find(selection_);
  if (!selection_ || offered == offers_.end()) return {};
  const std::vector<std::string>& types = offered->second;
  if (std::find(types.begin(), types.end(), kUriListForm) != types.end()) {
    const std::optional<std::string> uri_list = ReadSelection(std::string(kUriListForm));
    // Without the list it is unknown whether these are files, so their names are not passed off as
    // text.
    if (!uri_list) return {TextRead::Status::kNoAnswer, {}};
    if (ListsLocalFiles(*uri_list)) return {};
  }
  const std::optional<std::string> form = ChosenTextForm(types);
  if (!form) return {};
  std::optional<std::string> text = ReadSelection(*form);
  if (!text) return {TextRead::Status::kNoAnswer, {}};
  // Reached only after a full read; until then read_offer_ is null and TakeOverIfUnchanged
  // refuses.
  read_offer_ = selection_;
  return {TextRead::Status::kText, AsUtf8(*form, std::move(*text))};
}

bool TextOwner::TakeOverIfUnchanged(std::string utf8_text) {
  // One limit for two round trips, the one here and the one in Offer.
  const SocketDeadline bound(wl_display_get_fd(display_), Clock::now() + kCompositorPatience);
  // Brings any newer selection in before the comparison.
  if (!read_offer_ || wl_display_roundtrip(display_) < 0 || selection_ != read_offer_) return false;
  SetText(std::move(utf8_text));
  return Offer();
}

bool TextOwner::TakeOverIfStillHolding() {
  const auto offered = offers_.find(selection_);
  if (!selection_ || offered == offers_.end()) return false;
  const std::vector<std::string>& types = offered->second;
  if (std::find(types.begin(), types.end(), kUtf8Text) == types.end()) return false;
  // A failed read gives nullopt, which differs from any text, even an empty one, so the clipboard
  // is left alone.
  if (ReadSelection(std::string(kUtf8Text)) != text_) return false;
  // Starts only now, so that time spent reading from the other client does not count against the
  // compositor.
  const SocketDeadline bound(wl_display_get_fd(display_), Clock::now() + kCompositorPatience);
  return Offer();
}

bool TextOwner::Offer() {
  static const zwlr_data_control_source_v1_listener source_listener = {&OnSend, &OnCancelled};
  source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
  zwlr_data_control_source_v1_add_listener(source_, &source_listener, this);
  for (const char* type : {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT"}) {
    zwlr_data_control_source_v1_offer(source_, type);
  }
  // OnSend hands out the UTF-8 bytes whatever form is asked for, while STRING means Latin-1. The
  // two agree only for ASCII: é is 0xE9 in one and 0xC3 0xA9 in the other.
  if (text_is_ascii_) zwlr_data_control_source_v1_offer(source_, "STRING");
  zwlr_data_control_device_v1_set_selection(device_, source_);
  // The round trip also delivers a cancellation that came meanwhile, which sets over_.
  return wl_display_roundtrip(display_) >= 0 && !over_;
}

void TextOwner::OnSend(void* self, zwlr_data_control_source_v1*, const char*, int fd) {
  // Every type offered is the same UTF-8 (or ASCII) text.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  // Only queues the reader; WriteToReaders does the writing. The clock starts here, so one that
  // never takes a byte is given up as well.
  Self(self)->readers_[fd] = Reader{0, Clock::now()};
}

void TextOwner::OnCancelled(void* self, zwlr_data_control_source_v1*) {
  Self(self)->over_ = true;  // another client has the clipboard now
}

// Gives each ready pipe one write and leaves the rest to a later call, so that a slow reader does
// not hold up the others. If a pipe takes 65536 of 100000 bytes, offset becomes 65536 and the next
// write offers the remaining 34464.
void TextOwner::WriteToReaders(const std::vector<int>& ready) {
  const auto now = Clock::now();
  for (const int fd : ready) {
    // The entry is there: `ready` was gathered from readers_, and entries are erased only in this
    // method.
    Reader& reader = readers_.at(fd);
    const ssize_t written = write(fd, text_.data() + reader.offset, text_.size() - reader.offset);
    if (written > 0) {
      reader.offset += static_cast<std::size_t>(written);
      reader.last_progress = now;
    }
    const bool failed = written < 0 && errno != EAGAIN && errno != EINTR;
    // An empty text is complete at offset 0, so its reader gets a closed pipe at once.
    if (failed || reader.offset == text_.size()) {
      close(fd);
      readers_.erase(fd);
    }
  }
  // Goes over all readers, because a stalled one does not turn up in `ready`.
  std::erase_if(readers_, [now](const auto& entry) {
    if (now - entry.second.last_progress <= kStalledReader) return false;
    close(entry.first);
    return true;
  });
}

void TextOwner::Serve() {
  while (!over_) {
    // A read can be prepared only when no event is left undispatched. Once it is, each path below
    // must either read the events or cancel.
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return;
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return;
    }
    std::vector<pollfd> watched{
        {.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0}};
    for (const auto& [fd, reader] : readers_) {
      watched.push_back({.fd = fd, .events = POLLOUT, .revents = 0});
    }
    // With readers waiting, wakes every second so that stalled ones are noticed; with none, sleeps
    // until the compositor sends something.
    const int timeout_ms = readers_.empty() ? -1 : 1000;
    if (poll(watched.data(), watched.size(), timeout_ms) < 0 && errno != EINTR) {
      wl_display_cancel_read(display_);
      return;
    }
    // After an interrupted poll revents is still 0 as set above, so this pass cancels the read and
    // writes to nobody.
    if (watched[0].revents & POLLIN) {
      if (wl_display_read_events(display_) < 0) return;
    } else {
      wl_display_cancel_read(display_);
    }
    // OnSend may add readers here; they are not in `watched` and get their turn in the next pass.
    if (wl_display_dispatch_pending(display_) < 0) return;  // the compositor has gone
    std::vector<int> ready;
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents != 0) ready.push_back(watched[i].fd);
    }
    WriteToReaders(ready);
  }
}

}  // namespace pryzmol::clipboard::wayland
