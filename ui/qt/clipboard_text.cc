#include "ui/qt/clipboard_text.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>

namespace pryzmol::ui::qt {

std::optional<QString> ClipboardText() {
  // Another program is asked for the text, which may take up to Qt's
  // clipboard time-out when that program hangs.
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const auto restore_cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });

  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!mime || !mime->hasText()) return std::nullopt;
  QString text = mime->text();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace pryzmol::ui::qt
