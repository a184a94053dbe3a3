// Pryzmol Wertal: removes e-mail quote markers from pasted text.
#include <optional>

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/clipboard_hand_over.h"
#include "ui/qt/screen_guard.h"

int main(int argc, char** argv) {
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
