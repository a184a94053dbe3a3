#include "ui/qt/mime_text.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "ui/qt/busy_pointer.h"

namespace pryzmol::ui::qt {
namespace {

// A file manager offers the files' names as text beside their list; pasting
// or dropping a file into the text box is no way to bring in its name.
bool OffersFiles(const QMimeData& mime) {
  if (!mime.hasUrls()) return false;
  const QList<QUrl> urls = mime.urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

bool OffersPlainText(const QMimeData* mime) {
  // An owner that does not answer leaves an empty list of formats behind.
  return mime && mime->hasText() && !OffersFiles(*mime);
}

std::optional<QString> PlainTextOf(const QMimeData* mime) {
  const BusyPointer busy;  // the owner may take up to Qt's clipboard time-out
  if (!OffersPlainText(mime)) return std::nullopt;
  QString text = mime->text();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace pryzmol::ui::qt
