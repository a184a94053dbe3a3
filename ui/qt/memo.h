// The multi-line text box of the main window.
#ifndef PRYZMOL_UI_QT_MEMO_H_
#define PRYZMOL_UI_QT_MEMO_H_

#include <QPlainTextEdit>
#include <QString>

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

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  void changeEvent(QEvent* event) override;

 private:
  void hideSelectionWithoutFocus();
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_MEMO_H_
