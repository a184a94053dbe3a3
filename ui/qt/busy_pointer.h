// The busy pointer, while another program is asked for its data.
#ifndef PRYZMOL_UI_QT_BUSY_POINTER_H_
#define PRYZMOL_UI_QT_BUSY_POINTER_H_

#include <QCursor>
#include <QGuiApplication>

namespace pryzmol::ui::qt {

// Shows the busy pointer for as long as it lives. Where the program can read
// another program's text only through Qt (a drop on Wayland, or a compositor
// without data-control), an owner that hangs keeps it waiting up to Qt's
// own time-out.
class BusyPointer {
 public:
  BusyPointer() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_BUSY_POINTER_H_
