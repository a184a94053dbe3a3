// A test-only program that owns the clipboard with what its command line names
// (drag_offer.h: text, rich text with an HTML form, files, a picture), as a
// mail program or an image viewer would, on X11 or natively on Wayland.
//
//   clipboard_owner text FILE | rich FILE | files PATH | image
//
// Prints "ready" once the clipboard is its own (on Wayland, after a key is
// pressed in its window), and ends when another program takes it.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <utility>

#include "testing/drag_offer.h"

namespace {

// Wayland takes a new clipboard only on the serial of an input event, so there
// the window owns it once a key is pressed in it; on X11 at once.
class Owner : public QWidget {
 public:
  explicit Owner(std::unique_ptr<QMimeData> offer) : offer_(std::move(offer)) {
    setWindowTitle(QStringLiteral("clipboard owner"));
    setFixedSize(120, 120);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
              if (!offer_ && mode == QClipboard::Clipboard &&
                  !QGuiApplication::clipboard()->ownsClipboard()) {
                QCoreApplication::quit();
              }
            });
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
      QTimer::singleShot(0, this, &Owner::Own);
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { Own(); }

 private:
  void Own() {
    if (!offer_) return;
    QGuiApplication::clipboard()->setMimeData(offer_.release());
    QTimer::singleShot(0, [] {
      std::printf("ready\n");
      std::fflush(stdout);
    });
  }

  std::unique_ptr<QMimeData> offer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::unique_ptr<QMimeData> offer = DragOffer(QApplication::arguments());
  if (!offer) {
    std::fprintf(stderr, "usage: clipboard_owner text FILE | rich FILE | files PATH | image\n");
    return 2;
  }
  Owner window(std::move(offer));
  window.show();
  return app.exec();
}
