// The clipboard of the Linux desktop for the clipboard cleaner: Wayland's
// through the data-control protocol where the compositor offers it, else the
// X11 clipboard (on Wayland desktops without data-control, XWayland's, which
// the compositor keeps in step with its own).
#ifndef PRYZMOL_CLEAN_CLIPBOARD_LINUX_DESKTOP_CLIPBOARD_H_
#define PRYZMOL_CLEAN_CLIPBOARD_LINUX_DESKTOP_CLIPBOARD_H_

#include <memory>
#include <string>

#include "clean_clipboard/clean_clipboard.h"

namespace pryzmol::clean_clipboard {

class DesktopClipboard {
 public:
  DesktopClipboard();
  ~DesktopClipboard();
  DesktopClipboard(const DesktopClipboard&) = delete;
  DesktopClipboard& operator=(const DesktopClipboard&) = delete;

  ClipboardRead<std::string> Read();
  WriteResult Write(std::string clean);

  // After a Write that took the clipboard: keeps the clean text there once
  // the caller has ended, in a child process that serves it until another program copies
  // (or, on X11, until the desktop's clipboard manager has taken it). Returns
  // in the caller as soon as the child runs; never returns in the child.
  void KeepServingInBackground();

  // The clipboard of one kind of desktop.
  class Platform;

 private:
  std::unique_ptr<Platform> platform_;
  bool owns_clipboard_ = false;
};

}  // namespace pryzmol::clean_clipboard

#endif  // PRYZMOL_CLEAN_CLIPBOARD_LINUX_DESKTOP_CLIPBOARD_H_
