// A clear message instead of an abort when the program is started without a screen.
#ifndef PRYZMOL_UI_QT_SCREEN_GUARD_H_
#define PRYZMOL_UI_QT_SCREEN_GUARD_H_

#include <QtGlobal>

namespace pryzmol::ui::qt {

// While one lives, a failure to open the window system ends the process with
// one line on stderr that says what is missing, and a non-zero exit code.
// Hold one around the construction of the application object.
class ScreenGuard {
 public:
  ScreenGuard();
  ~ScreenGuard();
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

 private:
  QtMessageHandler previous_;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_SCREEN_GUARD_H_
