/*
 * Sets up the application's identity and Polish locale before any window exists, then guards event
 * delivery. If Qt's translation fails to load, start-up goes on and Qt's own texts stay
 * untranslated.
 */
#include "ui/qt/application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <string_view>

#include "ui/fixed_texts.h"
#include "ui/qt/qt_text.h"

namespace pryzmol::ui::qt {
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Only the name: a display name would be appended to every window caption.
  setApplicationName(FromUtf8(kApplicationTitle));
  setApplicationVersion(QStringLiteral(PW_VERSION));
  setDesktopFileName(QStringLiteral(PW_APP_ID));
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  if (qt_translations_.load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // Qt keeps only a pointer, so the translator is a member.
    installTranslator(&qt_translations_);
  }
}

// Exceptions must not unwind through Qt's event loop; a caught one counts as an unhandled event.
bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    QMessageBox::critical(activeWindow(), FromUtf8(kApplicationTitle),
                          FromUtf8(ErrorMessage(std::current_exception())));
    return false;
  }
}

}  // namespace pryzmol::ui::qt
