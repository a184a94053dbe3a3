// A bound on what the text box's undo history keeps.
#ifndef PRYZMOL_UI_QT_UNDO_HISTORY_BOUND_H_
#define PRYZMOL_UI_QT_UNDO_HISTORY_BOUND_H_

#include <QString>
#include <QtGlobal>

class QTextDocument;

namespace pryzmol::ui::qt {

class Memo;

// The document behind a text box keeps every text that any edit has put in
// for as long as an undo step may need it, so someone who cleans passage
// after passage all day would watch the program grow without end. Once the
// texts put in since the history was last cut back pass a budget, the next
// passage edit (a paste, a drop, Format) first cuts the history back to one
// step: the previous passage edit with everything after it. Ctrl+Z then
// still undoes the new edit, and once more the one before it: on the
// everyday road, the last Wklej and the last Formatuj text.
class UndoHistoryBound {
 public:
  // Characters put in since the last cut that the history may hold (or
  // four times the text, if more); about 2.5 times as many bytes with the
  // undo steps' bookkeeping.
  static constexpr qsizetype kBudget = 2 * 1024 * 1024;

  explicit UndoHistoryBound(Memo& box);
  UndoHistoryBound(const UndoHistoryBound&) = delete;
  UndoHistoryBound& operator=(const UndoHistoryBound&) = delete;

  // To be called right before an edit that brings in a whole passage, and
  // outside any edit block.
  void beforePassageEdit();

 private:
  qsizetype Budget() const;
  void cutBack();
  void watch(QTextDocument* document);

  Memo& box_;
  QString text_before_last_passage_;
  int changes_before_last_passage_ = -1;  // the history's length in changes; -1: none yet
  qsizetype put_in_since_cut_ = 0;
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_UNDO_HISTORY_BOUND_H_
