#include "clean_clipboard/linux/desktop_clipboard.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "clipboard/standard_streams.h"
#include "clipboard/x11_text_owner.h"
#include "clipboard/x11_text_reader.h"
#ifdef PW_HAVE_WAYLAND_CLIPBOARD
#include "clipboard/wayland_text_owner.h"
#endif

namespace pryzmol::clean_clipboard {
namespace {

// As long as the window's paste waits for a silent owner, near enough; also
// all the time reaching the display or compositor may take, whichever it is.
constexpr std::chrono::milliseconds kPatience{3000};
using Clock = std::chrono::steady_clock;

ClipboardRead<std::string> FromTextRead(clipboard::TextRead read) {
  switch (read.status) {
    case clipboard::TextRead::Status::kText:
      return {ReadStatus::kText, std::move(read.utf8)};
    case clipboard::TextRead::Status::kNoAnswer:
      return {ReadStatus::kNoAnswer, {}};
    case clipboard::TextRead::Status::kNoText:
      break;
  }
  return {ReadStatus::kNoText, {}};
}

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

class DesktopClipboard::Platform {
 public:
  virtual ~Platform() = default;
  virtual ClipboardRead<std::string> Read() = 0;
  virtual WriteResult Write(std::string clean) = 0;
  virtual void Serve() = 0;
};

namespace {

class X11Clipboard : public DesktopClipboard::Platform {
 public:
  explicit X11Clipboard(Clock::time_point connect_deadline) : connect_deadline_(connect_deadline) {}

  ClipboardRead<std::string> Read() override {
    std::optional<clipboard::x11::ClipboardTextRead> read =
        clipboard::x11::ReadClipboardText(kPatience, connect_deadline_);
    if (!read) return {ReadStatus::kNoAccess, {}};
    read_from_ = read->owner;
    return FromTextRead(std::move(read->read));
  }

  WriteResult Write(std::string clean) override {
    owner_ = clipboard::x11::TextOwner::Connect(std::move(clean), Clock::now() + kPatience);
    if (!owner_) return WriteResult::kFailed;
    return owner_->TakeOverFrom(read_from_) ? WriteResult::kDone : WriteResult::kChangedMeanwhile;
  }

  void Serve() override {
    if (!owner_->HandOverToManager()) owner_->Serve();
  }

 private:
  Clock::time_point connect_deadline_;
  xcb_window_t read_from_ = XCB_WINDOW_NONE;
  std::unique_ptr<clipboard::x11::TextOwner> owner_;
};

#ifdef PW_HAVE_WAYLAND_CLIPBOARD
class WaylandClipboard : public DesktopClipboard::Platform {
 public:
  explicit WaylandClipboard(std::unique_ptr<clipboard::wayland::TextOwner> owner)
      : owner_(std::move(owner)) {}

  ClipboardRead<std::string> Read() override { return FromTextRead(owner_->ReadText()); }

  WriteResult Write(std::string clean) override {
    return owner_->TakeOverIfUnchanged(std::move(clean)) ? WriteResult::kDone
                                                         : WriteResult::kChangedMeanwhile;
  }

  void Serve() override { owner_->Serve(); }

 private:
  std::unique_ptr<clipboard::wayland::TextOwner> owner_;
};
#endif

// Stands in where the desktop lets no program without a window at the
// clipboard, or there is no desktop at all.
class NoClipboard : public DesktopClipboard::Platform {
 public:
  ClipboardRead<std::string> Read() override { return {ReadStatus::kNoAccess, {}}; }
  WriteResult Write(std::string) override { return WriteResult::kFailed; }
  void Serve() override {}
};

std::unique_ptr<DesktopClipboard::Platform> ChoosePlatform() {
  // One bound for reaching the desktop, whichever way is tried first.
  const Clock::time_point connect_deadline = Clock::now() + kPatience;
#ifdef PW_HAVE_WAYLAND_CLIPBOARD
  if (Named("WAYLAND_DISPLAY")) {
    if (auto owner = clipboard::wayland::TextOwner::Connect({}, connect_deadline)) {
      return std::make_unique<WaylandClipboard>(std::move(owner));
    }
  }
#endif
  if (Named("DISPLAY")) return std::make_unique<X11Clipboard>(connect_deadline);
  return std::make_unique<NoClipboard>();
}

}  // namespace

DesktopClipboard::DesktopClipboard() : platform_(ChoosePlatform()) {}
DesktopClipboard::~DesktopClipboard() = default;

ClipboardRead<std::string> DesktopClipboard::Read() {
  return platform_->Read();
}

WriteResult DesktopClipboard::Write(std::string clean) {
  const WriteResult result = platform_->Write(std::move(clean));
  owns_clipboard_ = result == WriteResult::kDone;
  return result;
}

void DesktopClipboard::KeepServingInBackground() {
  if (!owns_clipboard_) return;
  const pid_t child = fork();
  if (child < 0) {  // no second process: serve here, the caller waits
    platform_->Serve();
    return;
  }
  if (child > 0) {
    // The connection to the display is the child's now. Closing it here would
    // shut it down for the child too (XCB shuts the socket down), so this
    // side lets go of it without a word; a global keeps it in reach, never
    // destroyed, so that it is not mistaken for memory lost.
    static Platform* const handed_to_child = platform_.release();
    static_cast<void>(handed_to_child);
    return;
  }
  // Outlive the key's launcher, its terminal and session, keep no folder
  // busy, and hold no pipe of whoever waits for the caller's output.
  setsid();
  if (chdir("/") != 0) _exit(1);
  pryzmol::clipboard::SilenceStandardStreams();
  platform_->Serve();
  _exit(0);
}

}  // namespace pryzmol::clean_clipboard
