// A test-only program that another program's window can be dropped on: a
// small window that, once pressed with the mouse, drags what the command
// line names, as a file manager or an image viewer would.
//
//   drag_source text FILE    the file's UTF-8 text
//   drag_source files PATH   a file, as a file manager offers it (its URL and name)
//   drag_source image        a small PNG picture, and nothing else
//
// Prints "ready" once its window is up, then the action the drop ended with
// ("copy" or "ignored"), and ends.
#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

QMimeData* Offer(const QStringList& args) {
  auto* offer = new QMimeData;
  if (args.value(1) == "text") {
    QFile file(args.value(2));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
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
    setFixedSize(120, 120);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) || !offer_) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(offer_);
    offer_ = nullptr;  // the drag owns it now
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    std::printf("%s\n", action == Qt::CopyAction ? "copy" : "ignored");
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QApplication::quit);
  }

 private:
  QMimeData* offer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMimeData* offer = Offer(QApplication::arguments());
  if (!offer) {
    std::fprintf(stderr, "usage: drag_source text FILE | files PATH | image\n");
    return 2;
  }
  DragSource window(offer);
  window.move(0, 0);
  window.show();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}
