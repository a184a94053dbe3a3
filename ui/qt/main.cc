// Pryzmol Wertal: removes e-mail quote markers from pasted text.
#include <malloc.h>

#include <optional>

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/clipboard_hand_over.h"
#include "ui/qt/screen_guard.h"

namespace {

// The text box's largest buffers (its text, its undo list, their layout) grow
// by doubling into megabytes and are freed whole when a text is replaced or
// the undo history is cut back. The C library would raise its threshold for
// a block of its own mapping to the largest block freed so far, and then keep
// such buffers, freed, in its heaps: the window's, and the arena of Qt's X11
// event thread, whose freed events the window's thread takes back for its own
// small blocks and then grows there. Resident memory then swung with what
// happened to lie free where over a long day. Held at its usual 128 KiB, every
// buffer that large has a mapping of its own, given back when it is freed.
void GiveLargeBuffersBackWhenFreed() {
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  GiveLargeBuffersBackWhenFreed();
  using pryzmol::ui::qt::Application;
  std::optional<Application> application;
  {
    pryzmol::ui::qt::ScreenGuard guard;
    application.emplace(argc, argv);
  }
  pryzmol::ui::qt::TForm1 Form1;
  Form1.show();
  const int exit_code = Application::exec();
  Form1.hide();  // the program is over for the user; the clipboard may still take a moment
  pryzmol::ui::qt::KeepClipboardTextAfterExit();
  return exit_code;
}
