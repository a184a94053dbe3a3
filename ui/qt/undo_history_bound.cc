#include "ui/qt/undo_history_bound.h"

#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/qt/memo.h"

namespace pryzmol::ui::qt {

UndoHistoryBound::UndoHistoryBound(Memo& box) : box_(box) {
  watch(box_.document());
}

void UndoHistoryBound::watch(QTextDocument* document) {
  QObject::connect(document, &QTextDocument::contentsChange,
                   [this](int, int, int put_in) { put_in_since_cut_ += put_in; });
}

void UndoHistoryBound::beforePassageEdit() {
  if (put_in_since_cut_ > Budget()) cutBack();
  text_before_last_passage_ = box_.text();
  changes_before_last_passage_ = box_.document()->availableUndoSteps();
}

qsizetype UndoHistoryBound::Budget() const {
  // A passage of many megabytes would otherwise be cut back at every edit,
  // each cut costing about two pastes of the whole text.
  return std::max(kBudget, qsizetype{4} * box_.document()->characterCount());
}

// Only a document filled anew lets go of the texts kept for undo. It is
// filled aside, where no layout follows each change, with the text before
// the last passage edit and then, as one step, the text as it is now; the
// text box then lays it out once.
void UndoHistoryBound::cutBack() {
  // Qt deletes the text box's first document itself, and only that one.
  const QPointer<QTextDocument> old_document = box_.document();
  const QString now = box_.text();
  const QTextCursor cursor = box_.textCursor();
  const int anchor = cursor.anchor();
  const int position = cursor.position();

  auto* document = new QTextDocument(&box_);
  document->setDefaultFont(old_document->defaultFont());
  document->setDocumentMargin(old_document->documentMargin());
  // Ctrl+Z reaches the last passage edit only while its changes are still
  // in the history (they are not once undone past it).
  const bool last_passage_kept = changes_before_last_passage_ >= 0 &&
                                 old_document->availableUndoSteps() > changes_before_last_passage_;
  if (last_passage_kept) {
    document->setPlainText(text_before_last_passage_);
    QTextCursor whole(document);
    whole.select(QTextCursor::Document);
    whole.insertText(now);
  } else {
    document->setPlainText(now);
  }
  document->setDocumentLayout(new QPlainTextDocumentLayout(document));
  box_.setDocument(document);
  if (old_document && old_document->parent() == &box_) delete old_document;
  watch(document);

  QTextCursor restored(document);
  restored.setPosition(anchor);
  restored.setPosition(position, QTextCursor::KeepAnchor);
  box_.setTextCursor(restored);
  put_in_since_cut_ = 0;
}

}  // namespace pryzmol::ui::qt
