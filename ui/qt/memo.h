// The multi-line text box of the main window.
#ifndef PRYZMOL_UI_QT_MEMO_H_
#define PRYZMOL_UI_QT_MEMO_H_

#include <QPlainTextEdit>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

#include "ui/qt/bounded_text_read.h"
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

  // While another program's text is awaited, the box's text, caret and
  // selection stay as they are: keys and commands given meanwhile are carried
  // out after the paste, in their order. Returns whether `command` was put
  // off so; when not, the caller carries it out now.
  bool deferWhileWaiting(std::function<void()> command);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void changeEvent(QEvent* event) override;

  // Every way in for another program's text meets here: Ctrl+V, Shift+Insert,
  // the context menu, the middle click, a drop and the Paste button. Only
  // plain text comes in, raw, over the selection or at the caret, as one edit;
  // an offer without it changes nothing. (Qt's own insertion trusts the list
  // of formats, and an empty one, which an empty clipboard or an owner that
  // does not answer leaves behind, crashed it.) Another program's text is
  // awaited off the window's thread for a few seconds at most, while the
  // window keeps answering; one that comes later is never inserted.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

  // A drop is one edit with the text it moves; the undo history is bounded
  // before that edit begins.
  void dropEvent(QDropEvent* event) override;

  // Keys are put off, and the mouse turned away, while another program's
  // text is awaited.
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void hideSelectionWithoutFocus();
  // Where `source` comes from when another program holds it; nothing for the
  // program's own data, which Qt hands over without waiting.
  std::optional<TextSource> otherProgramsSource(const QMimeData* source) const;
  // The text, or nothing when there is none or the bound passed first.
  std::optional<QString> awaitOtherProgramsText(TextSource source, const QMimeData* offer);
  void refuseDrop(QDropEvent* event);
  bool holdsInput() const;
  // Whether `event` was put off or turned away.
  bool heldBack(QEvent* event);
  void carryOutDeferred();

  UndoHistoryBound undo_bound_{*this};
  bool dropping_ = false;
  bool drop_from_elsewhere_ = false;
  bool inserted_ = false;
  bool waiting_for_text_ = false;
  std::deque<std::function<void()>> deferred_;  // keys and commands, in order
  bool carrying_out_ = false;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_MEMO_H_
