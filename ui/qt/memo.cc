#include "ui/qt/memo.h"

#include <QBrush>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <optional>

#include "ui/qt/busy_pointer.h"
#include "ui/qt/mime_text.h"

namespace pryzmol::ui::qt {
namespace {

// The document keeps blocks apart with U+2029; everybody else expects '\n'.
QString WithLineFeeds(QString raw_text) {
  raw_text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw_text;
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  hideSelectionWithoutFocus();
}

// The selection is drawn with the inactive colours while the box lacks the
// focus; matching them to the plain text hides it until the focus returns.
// Only these two roles are set, so every other colour keeps following the
// desktop's palette.
void Memo::hideSelectionWithoutFocus() {
  QPalette colours = palette();
  const QBrush base = colours.brush(QPalette::Active, QPalette::Base);
  const QBrush text = colours.brush(QPalette::Active, QPalette::Text);
  // Setting the palette sends another PaletteChange; it finds nothing to do.
  if (colours.brush(QPalette::Inactive, QPalette::Highlight) == base &&
      colours.brush(QPalette::Inactive, QPalette::HighlightedText) == text) {
    return;
  }
  colours.setBrush(QPalette::Inactive, QPalette::Highlight, base);
  colours.setBrush(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(colours);
}

// A new desktop palette (a dark or high-contrast scheme chosen while the
// program runs) brings new text colours that the hidden selection must match.
void Memo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) hideSelectionWithoutFocus();
}

QString Memo::text() const {
  return WithLineFeeds(document()->toRawText());
}

void Memo::replaceAllUndoably(const QString& text) {
  undo_bound_.beforePassageEdit();
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

void Memo::pasteFromClipboard() {
  const BusyPointer busy;
  paste();
}

bool Memo::canInsertFromMimeData(const QMimeData* source) const {
  return OffersPlainText(source);
}

void Memo::insertFromMimeData(const QMimeData* source) {
  const std::optional<QString> text = PlainTextOf(source);
  if (!text) return;
  if (!dropping_) undo_bound_.beforePassageEdit();
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(*text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

void Memo::keyPressEvent(QKeyEvent* event) {
  std::optional<BusyPointer> busy;
  if (event->matches(QKeySequence::Paste)) busy.emplace();
  QPlainTextEdit::keyPressEvent(event);
}

void Memo::mouseReleaseEvent(QMouseEvent* event) {
  std::optional<BusyPointer> busy;
  if (event->button() == Qt::MiddleButton) busy.emplace();
  QPlainTextEdit::mouseReleaseEvent(event);
}

void Memo::dropEvent(QDropEvent* event) {
  if (canInsertFromMimeData(event->mimeData())) undo_bound_.beforePassageEdit();
  dropping_ = true;
  QPlainTextEdit::dropEvent(event);
  dropping_ = false;
}

QMimeData* Memo::createMimeDataFromSelection() const {
  auto* mime = new QMimeData;
  mime->setText(WithLineFeeds(textCursor().selection().toRawText()));
  return mime;
}

}  // namespace pryzmol::ui::qt
