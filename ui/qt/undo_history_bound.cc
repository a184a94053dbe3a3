#include "ui/qt/undo_history_bound.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/qt/memo.h"

namespace pryzmol::ui::qt {

UndoHistoryBound::UndoHistoryBound(Memo& box) : box_(box) {
  QObject::connect(box_.document(), &QTextDocument::contentsChange,
                   [this](int, int, int put_in) { put_in_since_cut_ += put_in; });
}

void UndoHistoryBound::beforePassageEdit() {
  if (put_in_since_cut_ > kBudget) cutBackToLastPassageEdit();
  undo_steps_before_last_passage_ = box_.document()->availableUndoSteps();
}

// Only a document filled anew lets go of the texts that it kept for undo:
// the history is rebuilt as the text before the last passage edit, then one
// step to the text as it is now.
void UndoHistoryBound::cutBackToLastPassageEdit() {
  QTextDocument* document = box_.document();
  const QString now = box_.text();
  const QTextCursor cursor = box_.textCursor();
  const int anchor = cursor.anchor();
  const int position = cursor.position();

  // The document counts its undo history in single changes, not in steps.
  const bool can_go_back = undo_steps_before_last_passage_ >= 0 &&
                           document->availableUndoSteps() > undo_steps_before_last_passage_;
  if (can_go_back) {
    while (document->availableUndoSteps() > undo_steps_before_last_passage_) document->undo();
    box_.setPlainText(box_.text());
    QTextCursor whole(document);
    whole.select(QTextCursor::Document);
    whole.insertText(now);  // one step
  } else {
    box_.setPlainText(now);  // nothing worth keeping before it
  }

  QTextCursor restored = box_.textCursor();
  restored.setPosition(anchor);
  restored.setPosition(position, QTextCursor::KeepAnchor);
  box_.setTextCursor(restored);
  put_in_since_cut_ = 0;
}

}  // namespace pryzmol::ui::qt
