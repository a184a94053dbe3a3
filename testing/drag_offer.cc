#include "testing/drag_offer.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

std::unique_ptr<QMimeData> DragOffer(const QStringList& args) {
  auto offer = std::make_unique<QMimeData>();
  const QString kind = args.value(1);
  if (kind == "text" || kind == "rich") {
    QFile file(args.value(2));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    offer->setText(QString::fromUtf8(bytes));
    offer->setData(QStringLiteral("text/plain;charset=utf-8"), bytes);
    if (kind == "rich") {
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
