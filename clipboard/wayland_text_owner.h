// Owns the Wayland clipboard with one UTF-8 text, through the data-control
// protocol that wlroots compositors (sway and others) and KWin offer to
// clients without a window, and serves it until another client copies.
#ifndef PRYZMOL_CLIPBOARD_WAYLAND_TEXT_OWNER_H_
#define PRYZMOL_CLIPBOARD_WAYLAND_TEXT_OWNER_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clipboard/text_forms.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace pryzmol::clipboard::wayland {

class TextOwner {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY; nullptr when there is
  // none, when it offers no data-control, or when it has not answered by
  // `deadline`. The take-overs below give the compositor 3 seconds each.
  static std::unique_ptr<TextOwner> Connect(std::string utf8_text,
                                            std::chrono::steady_clock::time_point deadline);
  ~TextOwner();
  TextOwner(const TextOwner&) = delete;
  TextOwner& operator=(const TextOwner&) = delete;

  // Takes the clipboard, but only while it still holds this very text: the
  // protocol has no atomic take-over, so the text itself is compared.
  bool TakeOverIfStillHolding();

  // The clipboard's text as a paste reads it.
  TextRead ReadText();
  // Takes the clipboard with `utf8_text`, but only while it still holds the
  // offer ReadText read: a client that copied since keeps its clipboard.
  bool TakeOverIfUnchanged(std::string utf8_text);

  // Answers readers until another client copies or the compositor goes away.
  void Serve();

 private:
  // A reader being written to, without blocking the others.
  struct Reader {
    std::size_t offset = 0;
    std::chrono::steady_clock::time_point last_progress;
  };

  explicit TextOwner(std::string utf8_text);
  void SetText(std::string utf8_text);
  bool Bind();
  // Nothing when the owner stops sending before the end.
  std::optional<std::string> ReadSelection(const std::string& mime_type) const;
  bool Offer();
  void WriteToReaders(const std::vector<int>& ready);

  // Protocol callbacks.
  static void OnGlobal(void* self, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
  static void OnGlobalRemove(void* self, wl_registry* registry, std::uint32_t name);
  static void OnDataOffer(void* self, zwlr_data_control_device_v1* device,
                          zwlr_data_control_offer_v1* offer);
  static void OnSelection(void* self, zwlr_data_control_device_v1* device,
                          zwlr_data_control_offer_v1* offer);
  static void OnFinished(void* self, zwlr_data_control_device_v1* device);
  static void OnPrimarySelection(void* self, zwlr_data_control_device_v1* device,
                                 zwlr_data_control_offer_v1* offer);
  static void OnOfferMimeType(void* self, zwlr_data_control_offer_v1* offer, const char* mime_type);
  static void OnSend(void* self, zwlr_data_control_source_v1* source, const char* mime_type,
                     int fd);
  static void OnCancelled(void* self, zwlr_data_control_source_v1* source);

  std::string text_;
  bool text_is_ascii_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  zwlr_data_control_source_v1* source_ = nullptr;
  std::map<zwlr_data_control_offer_v1*, std::vector<std::string>> offers_;  // with their types
  zwlr_data_control_offer_v1* selection_ = nullptr;
  zwlr_data_control_offer_v1* read_offer_ = nullptr;  // the selection ReadText read
  std::map<int, Reader> readers_;                     // by the pipe each reads from
  bool over_ = false;
};

}  // namespace pryzmol::clipboard::wayland

#endif  // PRYZMOL_CLIPBOARD_WAYLAND_TEXT_OWNER_H_
