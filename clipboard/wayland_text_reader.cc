/*
 * Reads the text of the clipboard or of the primary selection once, over a connection of its own
 * that is dropped afterwards. Connect makes two round trips: the first binds the seat and the
 * manager, the second lets the callbacks fill offers_, clipboard_ and primary_. Read then chooses
 * a form from the wanted offer and takes the text through a pipe. One deadline is handed to both
 * steps.
 */
#include "clipboard/wayland_text_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/pipe_reading.h"
#include "clipboard/socket_deadline.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace pryzmol::clipboard::wayland {
namespace {

// The version that reports the primary selection too.
constexpr std::uint32_t kPrimaryVersion = 2;

class Reader {
 public:
  Reader() = default;
  // The listeners hold `this` and the destructor releases what the pointers name, so a copy would
  // release it twice.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  ~Reader() {
    if (!display_) return;
    for (const auto& [offer, types] : offers_) zwlr_data_control_offer_v1_destroy(offer);
    if (device_) zwlr_data_control_device_v1_destroy(device_);
    if (manager_) zwlr_data_control_manager_v1_destroy(manager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  // Learns the current selections and the types they are offered in.
  bool Connect(Selection wanted, std::chrono::steady_clock::time_point deadline) {
    display_ = wl_display_connect(nullptr);
    if (!display_) return false;
    // Bounds Connect alone; Read hands the deadline to ReadTextToEnd instead.
    const SocketDeadline bound(wl_display_get_fd(display_), deadline);
    static const wl_registry_listener registry_listener = {&OnGlobal, &OnGlobalRemove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    if (wl_display_roundtrip(display_) < 0 || !seat_ || !manager_) return false;
    // At version 1 primary_ would stay null and pass for an empty selection, so this fails rather
    // than let Read answer kNoText.
    if (wanted == Selection::kPrimary && manager_version_ < kPrimaryVersion) return false;

    static const zwlr_data_control_device_v1_listener device_listener = {
        &OnDataOffer, &OnSelection, &OnFinished, &OnPrimarySelection};
    device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
    zwlr_data_control_device_v1_add_listener(device_, &device_listener, this);
    // The new device reports its offers and selections as events, which the callbacks have stored
    // by the time this returns.
    return wl_display_roundtrip(display_) >= 0;
  }

  TextRead Read(Selection wanted, std::chrono::steady_clock::time_point deadline) {
    zwlr_data_control_offer_v1* offer = wanted == Selection::kPrimary ? primary_ : clipboard_;
    const auto offered = offers_.find(offer);
    // A null offer means that nothing is selected; the default TextRead says kNoText.
    if (!offer || offered == offers_.end()) return {};
    const std::vector<std::string>& types = offered->second;
    if (std::find(types.begin(), types.end(), kUriListForm) != types.end()) {
      const TextRead uri_list =
          ReadTextToEnd(Receive(offer, std::string(kUriListForm)), kUriListForm, deadline);
      // A list that did not arrive leaves open whether these are files, so its status goes back
      // instead of a try at the text.
      if (uri_list.status != TextRead::Status::kText) return uri_list;
      // A list of links alone goes on to be read as text.
      if (ListsLocalFiles(uri_list.utf8)) return {};
    }
    const std::optional<std::string> form = ChosenTextForm(types);
    if (!form) return {};
    // The same point in time as for the list, not a fresh allowance: if the list took 2 of 3
    // seconds, 1 is left for the text.
    return ReadTextToEnd(Receive(offer, *form), *form, deadline);
  }

 private:
  // The reading end of the pipe the owner is asked to write `type` into, or -1.
  int Receive(zwlr_data_control_offer_v1* offer, const std::string& type) {
    std::array<int, 2> pipe_ends{};
    // ReadTextToEnd turns -1 into kNoAnswer.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return -1;
    zwlr_data_control_offer_v1_receive(offer, type.c_str(), pipe_ends[1]);
    // Sends the request out now, since the caller next waits on the pipe and not on the display.
    wl_display_flush(display_);
    // The end of the text shows only when no writing end is open, so this process must give up its
    // own.
    close(pipe_ends[1]);
    return pipe_ends[0];
  }

  static Reader& Self(void* data) { return *static_cast<Reader*>(data); }

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
    Reader& self = Self(data);
    const std::string_view kind = interface;
    if (kind == wl_seat_interface.name && !self.seat_) {
      self.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (kind == zwlr_data_control_manager_v1_interface.name && !self.manager_) {
      // A client may not bind a higher version than the one announced, and nothing above 2 is
      // needed here: 1 gives 1, 3 gives 2.
      self.manager_version_ = std::min(version, kPrimaryVersion);
      self.manager_ = static_cast<zwlr_data_control_manager_v1*>(wl_registry_bind(
          registry, name, &zwlr_data_control_manager_v1_interface, self.manager_version_));
    }
  }
  static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

  static void OnDataOffer(void* data, zwlr_data_control_device_v1*,
                          zwlr_data_control_offer_v1* offer) {
    static const zwlr_data_control_offer_v1_listener offer_listener = {&OnOfferMimeType};
    // An entry without types is enough for the destructor to find the offer.
    Self(data).offers_[offer];
    zwlr_data_control_offer_v1_add_listener(offer, &offer_listener, data);
  }
  static void OnOfferMimeType(void* data, zwlr_data_control_offer_v1* offer, const char* type) {
    Self(data).offers_[offer].emplace_back(type);
  }
  static void OnSelection(void* data, zwlr_data_control_device_v1*,
                          zwlr_data_control_offer_v1* offer) {
    // Null when the clipboard is empty. Other offers are kept until the destructor, as one of them
    // may be the primary selection.
    Self(data).clipboard_ = offer;
  }
  static void OnPrimarySelection(void* data, zwlr_data_control_device_v1*,
                                 zwlr_data_control_offer_v1* offer) {
    Self(data).primary_ = offer;
  }
  static void OnFinished(void*, zwlr_data_control_device_v1*) {}

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  std::uint32_t manager_version_ = 0;
  zwlr_data_control_device_v1* device_ = nullptr;
  std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> offers_;  // with their types
  zwlr_data_control_offer_v1* clipboard_ = nullptr;
  zwlr_data_control_offer_v1* primary_ = nullptr;
};

}  // namespace

// Nothing means that the selection could not be looked up: no compositor, no data-control, no
// report of the primary selection, or no answer by the deadline. A TextRead, even kNoText, means
// that the lookup worked.
std::optional<TextRead> ReadSelectionText(Selection selection,
                                          std::chrono::steady_clock::time_point deadline) {
  Reader reader;
  if (!reader.Connect(selection, deadline)) return std::nullopt;
  return reader.Read(selection, deadline);
}

}  // namespace pryzmol::clipboard::wayland
