// A test-only program that another program's window can be dropped on, as a
// native Wayland client: a small window that, once pressed with the mouse,
// drags what the command line names, as a file manager or an image viewer
// would.
//
//   wayland_drag_source text FILE    the file's UTF-8 text
//   wayland_drag_source files PATH   a file, as a file manager offers it (its URL and name)
//   wayland_drag_source image        a small PNG picture, and nothing else
//   wayland_drag_source stalled-text FILE
//                                    the file's text, but the program stops
//                                    itself (SIGSTOP) when first asked for
//                                    it, until it is sent SIGCONT
//
// Prints "ready" once its window is up, then how the drop ended, and ends:
// "copy" when the target took it as a copy, "ignored" when it refused it.
// On its standard error it says when a target comes to take a copy
// (TellWhenTargetTakes).
// Wayland only (QT_QPA_PLATFORM=wayland).
#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <utility>

#include "testing/drag_offer.h"

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(std::unique_ptr<QMimeData> offer) : offer_(std::move(offer)) {
    setWindowTitle(QStringLiteral("drag source"));
    // A fixed size makes a tiling compositor float the window instead of
    // giving it the whole screen under the program's window.
    setFixedSize(120, 120);
  }

 protected:
  // Wayland starts a drag only on the serial of a button still held, so the
  // press itself starts it rather than the first move after it.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !offer_) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(offer_.release());  // the drag owns it now
    TellWhenTargetTakes(*drag);
    // Qt's Wayland plugin returns only once the target has finished with the
    // data or the compositor has cancelled the drop, so the data is served
    // for as long as the target fetches it.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("%s\n", action == Qt::CopyAction ? "copy" : "ignored");
    std::fflush(stdout);
    QCoreApplication::quit();
  }

 private:
  std::unique_ptr<QMimeData> offer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::unique_ptr<QMimeData> offer = DragOffer(QApplication::arguments());
  if (QGuiApplication::platformName() != QLatin1String("wayland") || !offer) {
    std::fprintf(stderr,
                 "usage: wayland_drag_source text FILE | stalled-text FILE | files PATH | image "
                 "(on Wayland)\n");
    return 2;
  }
  DragSource window(std::move(offer));
  window.show();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}
