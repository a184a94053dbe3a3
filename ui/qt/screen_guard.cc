#include "ui/qt/screen_guard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pryzmol::ui::qt {
namespace {

QtMessageHandler g_previous = nullptr;

const char* EnvOrUnset(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : "nieustawione";
}

void HandleStartupMessage(QtMsgType type, const QMessageLogContext& context,
                          const QString& message) {
  // Qt's only fatal message while the application object is built is the
  // failure to open the platform: no X server and no Wayland compositor.
  if (type == QtFatalMsg) {
    std::fprintf(stderr,
                 "pryzmol-wertal: nie można otworzyć okna: brak ekranu graficznego "
                 "(DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
                 EnvOrUnset("DISPLAY"), EnvOrUnset("WAYLAND_DISPLAY"));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  // The platform plugin's warnings only lead up to that failure; the line
  // above says it better.
  if (context.category && std::string_view(context.category).starts_with("qt.qpa")) return;
  if (g_previous) g_previous(type, context, message);
}

}  // namespace

ScreenGuard::ScreenGuard() : previous_(qInstallMessageHandler(HandleStartupMessage)) {
  g_previous = previous_;
}

ScreenGuard::~ScreenGuard() {
  qInstallMessageHandler(previous_);
}

}  // namespace pryzmol::ui::qt
