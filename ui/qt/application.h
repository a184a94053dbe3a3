// The application object: Polish throughout, and no exception escapes a command.
#ifndef PRYZMOL_UI_QT_APPLICATION_H_
#define PRYZMOL_UI_QT_APPLICATION_H_

#include <QApplication>
#include <QTranslator>

namespace pryzmol::ui::qt {

class Application : public QApplication {
  Q_OBJECT

 public:
  // Sets the application title and loads Qt's own Polish texts, so that the
  // standard dialogs and the text box's context menu speak Polish too.
  Application(int& argc, char** argv);

  // Delivers events; an exception thrown while one is handled is shown in an
  // error box, and the program goes on with the window as it was.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator qt_translations_;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_APPLICATION_H_
