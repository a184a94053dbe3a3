// The multi-line text box of the main window.
#ifndef PRYZMOL_UI_QT_MEMO_H_
#define PRYZMOL_UI_QT_MEMO_H_

#include <QPlainTextEdit>
#include <QString>

#include "ui/qt/undo_history_bound.h"

class QDropEvent;
class QMimeData;

namespace pryzmol::ui::qt {

// A plain-text box that hands out its text exactly as typed or pasted.
// QPlainTextEdit's own toPlainText() and copy turn no-break spaces into plain
// spaces, which would silently change the user's text.
class Memo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit Memo(QWidget* parent = nullptr);

  // The whole text, lines separated by '\n'.
  QString text() const;

  // Replaces the whole text as one edit that Ctrl+Z undoes.
  void replaceAllUndoably(const QString& text);

  // Pastes the clipboard's text over the selection, or at the caret.
  void pasteFromClipboard();

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void changeEvent(QEvent* event) override;

  // Every way in for another program's text meets here: Ctrl+V, Shift+Insert,
  // the context menu, the middle click, a drop and the Paste button. Only
  // plain text comes in, raw, over the selection or at the caret, as one edit;
  // an offer without it changes nothing. (Qt's own insertion trusts the list
  // of formats, and an empty one, which an empty clipboard or an owner that
  // does not answer leaves behind, crashed it.)
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

  // Asking the clipboard's owner starts before the text arrives here; the
  // pointer shows the wait from the first moment.
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  // A drop is one edit with the text it moves; the undo history is bounded
  // before that edit begins.
  void dropEvent(QDropEvent* event) override;

 private:
  void hideSelectionWithoutFocus();

  UndoHistoryBound undo_bound_{*this};
  bool dropping_ = false;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_MEMO_H_
