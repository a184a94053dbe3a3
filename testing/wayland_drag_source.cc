// A test-only program that another program's window can be dropped on, as a
// native Wayland client: a small window that, once pressed with the mouse,
// drags what the command line names, as a file manager or an image viewer
// would.
//
//   wayland_drag_source text FILE    the file's UTF-8 text
//   wayland_drag_source files PATH   a file, as a file manager offers it (its URL and name)
//   wayland_drag_source image        a small PNG picture, and nothing else
//
// Prints "ready" once its window is up, then how the drop ended, and ends:
// "copy" when the target took it as a copy, "ignored" when it refused it.
// Wayland only (QT_QPA_PLATFORM=wayland).
#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

QMimeData* Offer(const QStringList& args) {
  auto* offer = new QMimeData;
  if (args.value(1) == "text") {
    QFile file(args.value(2));
    if (!file.open(QIODevice::ReadOnly)) {
      delete offer;
      return nullptr;
    }
    const QByteArray bytes = file.readAll();
    offer->setText(QString::fromUtf8(bytes));
    offer->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
  } else if (args.value(1) == "files") {
    offer->setUrls({QUrl::fromLocalFile(args.value(2))});
    offer->setText(args.value(2));
  } else if (args.value(1) == "image") {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    offer->setData(QStringLiteral("image/png"), png);
  } else {
    delete offer;
    return nullptr;
  }
  return offer;
}

class DragSource : public QWidget {
 public:
  explicit DragSource(QMimeData* offer) : offer_(offer) {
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
    drag->setMimeData(offer_);
    offer_ = nullptr;  // the drag owns it now
    // Qt's Wayland plugin returns only once the target has finished with the
    // data or the compositor has cancelled the drop, so the data is served
    // for as long as the target fetches it.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("%s\n", action == Qt::CopyAction ? "copy" : "ignored");
    std::fflush(stdout);
    QCoreApplication::quit();
  }

 private:
  QMimeData* offer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMimeData* offer = Offer(QApplication::arguments());
  if (QGuiApplication::platformName() != QLatin1String("wayland") || !offer) {
    std::fprintf(stderr,
                 "usage: wayland_drag_source text FILE | files PATH | image (on Wayland)\n");
    delete offer;
    return 2;
  }
  DragSource window(offer);
  window.show();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}
