#include "ui/qt/wayland_drop_offer.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "clipboard/pipe_reading.h"
#include "clipboard/text_forms.h"

// How the drop is seen. Qt's Wayland plugin gives each data device its
// listener through libwayland's wl_proxy_add_listener; the program stands in
// for that function (the executable's symbol comes before the library's) and
// gives the data device a listener of its own, which notes the offer that a
// drag brings over a window and hands the events on to Qt's. While Qt
// handles a drop (and the program waits for its text with the event loop
// running) the device's later drag events are held back: the word that the
// drag has left until Qt has finished or let go of the dropped offer, which
// it would otherwise destroy under the drop; another drag's events for good,
// as the text box refuses a drag meanwhile anyway, for Qt would take its
// offer for the dropped one.
namespace pryzmol::ui::qt::wayland {
namespace {

class DropWatch {
 public:
  static DropWatch& Instance() {
    static DropWatch watch;
    return watch;
  }

  // The listener to give Qt's data device in place of `qts`.
  const wl_data_device_listener* Watch(const wl_data_device_listener* qts) {
    qts_listener_ = qts;
    return &kListener;
  }

  BoundedTextRead TextRead(const std::vector<std::string>& offered) {
    if (!dropping_ || refused_ || !offer_) return {};
    const std::optional<std::string> form = clipboard::ChosenTextForm(offered);
    if (!form) {
      return [](std::chrono::steady_clock::time_point) -> std::optional<clipboard::TextRead> {
        return clipboard::TextRead{};
      };
    }
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) return {};
    // Qt flushes the request as the event loop waits; once it is out, the
    // pipe no longer needs the offer.
    wl_data_offer_receive(offer_, form->c_str(), ends[1]);
    close(ends[1]);
    return [reading_end = std::make_shared<ReadingEnd>(ends[0]),
            form = *form](std::chrono::steady_clock::time_point deadline) {
      return std::optional(clipboard::ReadTextToEnd(reading_end->Take(), form, deadline));
    };
  }

  void Refuse() {
    if (!dropping_ || refused_) return;
    refused_ = true;
    offer_ = nullptr;
    // What Qt does when the drag leaves: it destroys the offer, unfinished.
    qts_listener_->leave(dropped_data_, dropped_device_);
  }

 private:
  // A pipe's reading end that the read takes over, or that closes with the
  // last copy of a read that never ran.
  class ReadingEnd {
   public:
    explicit ReadingEnd(int fd) : fd_(fd) {}
    ~ReadingEnd() {
      if (fd_ >= 0) close(fd_);
    }
    ReadingEnd(const ReadingEnd&) = delete;
    ReadingEnd& operator=(const ReadingEnd&) = delete;
    int Take() { return std::exchange(fd_, -1); }

   private:
    int fd_;
  };

  static const wl_data_device_listener& Qts() { return *Instance().qts_listener_; }

  static void OnDataOffer(void* data, wl_data_device* device, wl_data_offer* offer) {
    Qts().data_offer(data, device, offer);
  }

  static void OnEnter(void* data, wl_data_device* device, std::uint32_t serial, wl_surface* surface,
                      wl_fixed_t x, wl_fixed_t y, wl_data_offer* offer) {
    DropWatch& self = Instance();
    if (self.dropping_) {
      // Another drag while a drop is read: refused, as the text box refuses
      // it. Qt never adopts the offer, so it goes here.
      if (offer) wl_data_offer_destroy(offer);
      return;
    }
    self.offer_ = offer;
    self.left_early_ = false;
    Qts().enter(data, device, serial, surface, x, y, offer);
  }

  static void OnLeave(void* data, wl_data_device* device) {
    DropWatch& self = Instance();
    if (self.dropping_) {
      self.leave_held_ = true;
      return;
    }
    if (std::exchange(self.left_early_, false)) return;  // Qt heard it as the drop was refused
    self.offer_ = nullptr;
    Qts().leave(data, device);
  }

  static void OnMotion(void* data, wl_data_device* device, std::uint32_t time, wl_fixed_t x,
                       wl_fixed_t y) {
    if (Instance().dropping_) return;
    Qts().motion(data, device, time, x, y);
  }

  static void OnDrop(void* data, wl_data_device* device) {
    DropWatch& self = Instance();
    if (self.dropping_) return;  // a later drag's, which was never accepted
    self.dropping_ = true;
    self.dropped_data_ = data;
    self.dropped_device_ = device;
    Qts().drop(data, device);
    self.dropping_ = false;
    const bool refused = std::exchange(self.refused_, false);
    const bool leave_held = std::exchange(self.leave_held_, false);
    if (refused) {
      self.left_early_ = !leave_held;
    } else if (leave_held) {
      self.offer_ = nullptr;
      Qts().leave(data, device);
    }
  }

  static void OnSelection(void* data, wl_data_device* device, wl_data_offer* offer) {
    Qts().selection(data, device, offer);
  }

  static constexpr wl_data_device_listener kListener = {&OnDataOffer, &OnEnter, &OnLeave,
                                                        &OnMotion,    &OnDrop,  &OnSelection};

  // Qt makes one data device, for the seat, on the window's thread, where
  // its events come too.
  const wl_data_device_listener* qts_listener_ = nullptr;
  wl_data_offer* offer_ = nullptr;  // the drag's over a window, as Qt was told
  wl_data_device* dropped_device_ = nullptr;
  void* dropped_data_ = nullptr;
  bool dropping_ = false;    // while Qt handles a drop
  bool refused_ = false;     // the drop being handled took nothing
  bool leave_held_ = false;  // the compositor said the drag left while the drop was handled
  bool left_early_ = false;  // Qt was told the drag left before the compositor said so
};

}  // namespace

BoundedTextRead DropTextRead(const std::vector<std::string>& offered) {
  return DropWatch::Instance().TextRead(offered);
}

void RefuseDrop() {
  DropWatch::Instance().Refuse();
}

}  // namespace pryzmol::ui::qt::wayland

extern "C" int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
  using AddListener = int (*)(wl_proxy*, void (**)(void), void*);
  static const auto next = reinterpret_cast<AddListener>(dlsym(RTLD_NEXT, "wl_proxy_add_listener"));
  if (std::strcmp(wl_proxy_get_class(proxy), wl_data_device_interface.name) == 0) {
    const auto* qts = reinterpret_cast<const wl_data_device_listener*>(implementation);
    const wl_data_device_listener* ours =
        pryzmol::ui::qt::wayland::DropWatch::Instance().Watch(qts);
    implementation = reinterpret_cast<void (**)(void)>(const_cast<wl_data_device_listener*>(ours));
  }
  return next(proxy, implementation, data);
}
