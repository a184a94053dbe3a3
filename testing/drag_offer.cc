/*
 * Builds the data a test program offers from its command line, and reports when a drag's target
 * accepts a copy. The offer is filled in up front; only the stalling kind acts later, when its
 * data is fetched.
 */
#include "testing/drag_offer.h"

#include <QBuffer>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <csignal>
#include <cstdio>

namespace {

// The text of a program that hangs as the target asks for it.
class StallingText : public QMimeData {
 protected:
  QVariant retrieveData(const QString& type, QMetaType meta) const override {
    if (!stopped_) {
      // Set before the signal, which halts the whole process here: after SIGCONT this call goes on
      // to return the real data, and later requests don't stop.
      stopped_ = true;
      std::raise(SIGSTOP);
    }
    return QMimeData::retrieveData(type, meta);
  }

 private:
  mutable bool stopped_ = false;
};

}  // namespace

std::unique_ptr<QMimeData> DragOffer(const QStringList& args) {
  // value() gives an empty string for a missing argument, so a bare command line ends in the null
  // return below.
  const QString kind = args.value(1);
  auto offer =
      kind == "stalled-text" ? std::make_unique<StallingText>() : std::make_unique<QMimeData>();
  if (kind == "text" || kind == "rich" || kind == "stalled-text") {
    QFile file(args.value(2));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    offer->setText(QString::fromUtf8(bytes));
    offer->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    if (kind == "rich") {
      // Escaped so that the file's text can't turn into markup: "a<b" goes in as "a&lt;b".
      offer->setHtml(
          QStringLiteral("<p><b>%1</b></p>").arg(QString::fromUtf8(bytes).toHtmlEscaped()));
    }
  } else if (kind == "files") {
    offer->setUrls({QUrl::fromLocalFile(args.value(2))});
    offer->setText(args.value(2));
  } else if (kind == "image") {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    offer->setData(QStringLiteral("image/png"), png);
  } else {
    return nullptr;
  }
  return offer;
}

void TellWhenTargetTakes(QDrag& drag) {
  QObject::connect(&drag, &QDrag::actionChanged, [](Qt::DropAction action) {
    // Changes to other actions pass silently, so a target that refuses and then accepts again is
    // reported again.
    if (action != Qt::CopyAction) return;
    std::fprintf(stderr, "a target takes a copy\n");
    std::fflush(stderr);
  });
}
