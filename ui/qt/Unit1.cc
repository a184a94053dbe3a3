#include "ui/qt/Unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <string_view>

#include "ui/fixed_texts.h"
#include "ui/format_command.h"
#include "ui/main_window_design.h"
#include "ui/qt/click_at_once.h"
#include "ui/qt/qt_text.h"

namespace pryzmol::ui::qt {
namespace {

QFont DesignFont() {
  const FontDesign& design = kMainWindow.font;
  QStringList families{FromUtf8(design.face)};
  for (const std::string_view fallback : design.fallbacks) families << FromUtf8(fallback);
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(design.pixel_height);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// Both pictures of the icon file, so that each place picks the size it needs.
QIcon MainIcon() {
  QIcon icon;
  QImageReader reader(QStringLiteral(":/MAINICON.ico"));
  do {
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  } while (reader.jumpToNextImage());
  return icon;
}

// Qt presents a plain top-level widget as a client area; screen readers
// announce a window, by its caption, when it has the role of one.
QAccessibleInterface* MainWindowAccessible(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(TForm1::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  return nullptr;
}

// A fixed-size window with a system menu and a close box only.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, kWindowFlags),
      Memo1(new Memo(this)),
      Button1(new QPushButton(this)),
      Button2(new QPushButton(this)),
      Button3(new QPushButton(this)),
      Button4(new QPushButton(this)),
      Button5(new QPushButton(this)) {
  buildFromDesign();
}

QWidget* TForm1::control(std::string_view name) const {
  const std::pair<std::string_view, QWidget*> controls[] = {
      {"Memo1", Memo1},     {"Button1", Button1}, {"Button2", Button2},
      {"Button3", Button3}, {"Button4", Button4}, {"Button5", Button5},
  };
  for (const auto& [control_name, widget] : controls) {
    if (control_name == name) return widget;
  }
  return nullptr;
}

void TForm1::buildFromDesign() {
  [[maybe_unused]] static const bool announced_as_window =
      (QAccessible::installFactory(&MainWindowAccessible), true);
  const WindowDesign& design = kMainWindow;
  setWindowTitle(FromUtf8(design.caption));
  setWindowIcon(MainIcon());
  setFont(DesignFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFixedSize(design.client_width, design.client_height);
  move(design.left, design.top);

  for (const ControlDesign& item : design.controls) {
    QWidget* widget = control(item.name);
    widget->setObjectName(FromUtf8(item.name));
    widget->setGeometry(item.place.left, item.place.top, item.place.width, item.place.height);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      button->setText(FromUtf8(item.caption));
      // Enter clicks the button that has the focus; no button is the default.
      button->setAutoDefault(true);
      ClickAtOnceOnShortcut(*button);
      void (TForm1::*handler)() = nullptr;
      switch (item.on_click) {
        case Command::kFormat:
          handler = &TForm1::Button1Click;
          break;
        case Command::kPaste:
          handler = &TForm1::Button2Click;
          break;
        case Command::kCopy:
          handler = &TForm1::Button3Click;
          break;
        case Command::kAbout:
          handler = &TForm1::Button4Click;
          break;
        case Command::kExit:
          handler = &TForm1::Button5Click;
          break;
        case Command::kNone:
          break;
      }
      if (handler) connect(button, &QPushButton::clicked, this, handler);
    }
  }

  // Qt names each button by its caption, without the Alt mark; the text box
  // has no caption to be named by.
  Memo1->setAccessibleName(FromUtf8(kTextBoxName));

  QWidget* previous = nullptr;
  for (const ControlDesign& item : ControlsInTabOrder(design)) {
    QWidget* widget = control(item.name);
    if (previous) setTabOrder(previous, widget);
    previous = widget;
  }
  Memo1->setFocus();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The window stays up until the program ends. Hidden first, as Qt does by
  // default, it left Qt's Wayland client (6.4) waiting forever in its
  // shutdown about every other time.
  event->ignore();
  QCoreApplication::exit(0);
}

void TForm1::Button1Click() {
  if (Memo1->deferWhileWaiting([this] { Button1Click(); })) return;
  const QString current = Memo1->text();
  const auto formatted = FormattedText(Utf16View(current));
  if (!formatted) return;  // text, caret and selection stay as they are
  Memo1->replaceAllUndoably(FromUtf16(*formatted));
}

void TForm1::Button2Click() {
  if (Memo1->deferWhileWaiting([this] { Button2Click(); })) return;
  Memo1->pasteFromClipboard();
}

void TForm1::Button3Click() {
  if (Memo1->deferWhileWaiting([this] { Button3Click(); })) return;
  Memo1->selectAll();
  Memo1->copy();
}

void TForm1::Button4Click() {
  // No parent: the box stands in the middle of the screen, not of the window.
  QMessageBox about(QMessageBox::NoIcon, FromUtf8(kApplicationTitle), FromUtf8(AboutText("\n")),
                    QMessageBox::Ok);
  about.setObjectName(QStringLiteral("AboutBox"));
  about.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  about.setWindowModality(Qt::ApplicationModal);
  // Qt's own placement of a box without a parent guesses the frame and lands
  // it above the middle; once shown, its real frame is known.
  QTimer::singleShot(0, &about, [&about] {
    QRect frame = about.frameGeometry();
    frame.moveCenter(about.screen()->availableGeometry().center());
    about.move(frame.topLeft());
  });
  about.exec();
}

void TForm1::Button5Click() {
  // Leaves the event loop without closing the window, so nobody is asked and
  // no close event runs; main() then releases everything as usual.
  QCoreApplication::exit(0);
}

}  // namespace pryzmol::ui::qt
