#include "ui/qt/memo.h"

#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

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

  // The selection is drawn with the inactive colours while the box lacks the
  // focus; matching them to the plain text hides it until the focus returns.
  QPalette colours = palette();
  colours.setBrush(QPalette::Inactive, QPalette::Highlight,
                   colours.brush(QPalette::Active, QPalette::Base));
  colours.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                   colours.brush(QPalette::Active, QPalette::Text));
  setPalette(colours);
}

QString Memo::text() const {
  return WithLineFeeds(document()->toRawText());
}

void Memo::replaceAllUndoably(const QString& text) {
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

QMimeData* Memo::createMimeDataFromSelection() const {
  auto* mime = new QMimeData;
  mime->setText(WithLineFeeds(textCursor().selection().toRawText()));
  return mime;
}

}  // namespace pryzmol::ui::qt
