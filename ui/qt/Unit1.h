// The main window: a text box and the five command buttons.
#ifndef PRYZMOL_UI_QT_UNIT1_H_
#define PRYZMOL_UI_QT_UNIT1_H_

#include <QPushButton>
#include <QWidget>

#include "ui/qt/memo.h"

namespace pryzmol::ui::qt {

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // The controls, named as in the window's design.
  Memo* const Memo1;
  QPushButton* const Button1;  // Format
  QPushButton* const Button2;  // Paste
  QPushButton* const Button3;  // Copy
  QPushButton* const Button4;  // About
  QPushButton* const Button5;  // Exit

 public slots:
  void Button1Click();  // removes the quote markers from the whole text
  void Button2Click();  // pastes the clipboard's text at the caret
  void Button3Click();  // copies the whole text to the clipboard
  void Button4Click();  // shows who made the program
  void Button5Click();  // ends the program at once

 protected:
  // The close box ends the program as "Koniec" does.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* control(std::string_view name) const;
  void buildFromDesign();
};

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_UNIT1_H_
