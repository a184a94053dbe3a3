// The window follows the desktop's colours, also when they change while the
// program runs (a dark or high-contrast scheme picked in the settings).
#include <QApplication>
#include <QPalette>
#include <QTest>
#include <memory>

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"

using pryzmol::ui::qt::TForm1;

namespace {

// The parameters go window first, but QPalette's constructor takes the button colour first, so the
// two are swapped in the call. setColor without a group fills Active, Inactive and Disabled alike,
// so a scheme arrives with a visible inactive highlight that the text box has to hide itself.
QPalette Scheme(QColor window, QColor button, QColor base, QColor text, QColor highlight,
                QColor highlighted_text) {
  QPalette palette(button, window);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, highlighted_text);
  return palette;
}

}  // namespace

Q_DECLARE_METATYPE(QPalette)

class PaletteTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  // The palette in force before any test, taken once; init and cleanup both go back to it.
  QPalette start_palette_;

 private slots:
  void initTestCase() { start_palette_ = QApplication::palette(); }
  // Qt Test runs this before each data row too, so every row starts with a new window under the
  // starting palette.
  void init() {
    QApplication::setPalette(start_palette_);
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->activateWindow();
    // Qt draws with the Active colours only in an active window, and the pixel checks with focus
    // depend on that.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    // The window goes first, so it never handles the change back.
    form_.reset();
    QApplication::setPalette(start_palette_);
  }

  // Qt Test pairs this slot with the one of the same name without _data, which then runs once per
  // row.
  void theWindowFollowsAPaletteChangedWhileItRuns_data() {
    QTest::addColumn<QPalette>("scheme");
    QTest::newRow("dark") << Scheme(QColor(0x2b, 0x2b, 0x2b), QColor(0x3c, 0x3f, 0x41),
                                    QColor(0x1e, 0x1e, 0x1e), QColor(0xdd, 0xdd, 0xdd),
                                    QColor(0x2f, 0x65, 0xca), Qt::white);
    // Shows why both roles must be matched: with only the highlight turned to the black base, the
    // selected text would stay black and vanish.
    QTest::newRow("high contrast")
        << Scheme(Qt::black, Qt::black, Qt::black, Qt::white, QColor(0x00, 0xff, 0xff), Qt::black);
    QTest::newRow("light, coloured")
        << Scheme(QColor(0xf0, 0xe6, 0xd2), QColor(0xe0, 0xd0, 0xb0), QColor(0xff, 0xfa, 0xf0),
                  QColor(0x20, 0x10, 0x00), QColor(0x80, 0x00, 0x40), Qt::white);
  }
  void theWindowFollowsAPaletteChangedWhileItRuns() {
    QFETCH(QPalette, scheme);
    form_->Memo1->setPlainText(QStringLiteral("Ala ma kota"));
    form_->Memo1->selectAll();
    // Moves the focus off the box while its text stays selected, so the selection is drawn in the
    // inactive colours.
    form_->Button1->setFocus();

    QApplication::setPalette(scheme);
    QApplication::processEvents();

    // The window's background is the button face, the box's is the base colour.
    const QPalette& memo = form_->Memo1->palette();
    QCOMPARE(form_->palette().color(form_->backgroundRole()), scheme.color(QPalette::Button));
    QCOMPARE(memo.color(QPalette::Active, QPalette::Base), scheme.color(QPalette::Base));
    QCOMPARE(memo.color(QPalette::Active, QPalette::Text), scheme.color(QPalette::Text));
    // Hiding must touch the Inactive group alone; the focused selection keeps the scheme's
    // highlight.
    QCOMPARE(memo.color(QPalette::Active, QPalette::Highlight), scheme.color(QPalette::Highlight));
    QCOMPARE(form_->Button1->palette().color(QPalette::ButtonText),
             scheme.color(QPalette::ButtonText));
    // The hidden selection takes the new colours.
    QCOMPARE(memo.color(QPalette::Inactive, QPalette::Highlight), scheme.color(QPalette::Base));
    QCOMPARE(memo.color(QPalette::Inactive, QPalette::HighlightedText),
             scheme.color(QPalette::Text));

    // And so do the pixels.
    const QImage picture = form_->grab().toImage();
    // This point must stay clear of child widgets, or their colour is read instead.
    QCOMPARE(picture.pixelColor(QPoint(3, 3)), scheme.color(QPalette::Button));
    const QImage unfocused_selected = form_->Memo1->grab().toImage();
    // The sampled pixel must lie inside the frame and past the one short line of text: in a box
    // 200 wide, x is 199 - 10 = 189.
    QCOMPARE(
        unfocused_selected.pixelColor(unfocused_selected.rect().bottomRight() - QPoint(10, 10)),
        scheme.color(QPalette::Base));
    // Moving the caret drops the selection, so an equal picture proves that it was invisible
    // before.
    form_->Memo1->moveCursor(QTextCursor::Start);
    QCOMPARE(form_->Memo1->grab().toImage(), unfocused_selected);
    form_->Memo1->selectAll();
    form_->Memo1->setFocus();
    QVERIFY(form_->Memo1->grab().toImage() != unfocused_selected);
  }

  // Back and forth, as when the desktop switches with the time of day.
  void switchingSchemesBackAndForthKeepsTheSelectionHidden() {
    const QPalette dark =
        Scheme(QColor(0x2b, 0x2b, 0x2b), QColor(0x3c, 0x3f, 0x41), QColor(0x1e, 0x1e, 0x1e),
               QColor(0xdd, 0xdd, 0xdd), QColor(0x2f, 0x65, 0xca), Qt::white);
    // The box stores its inactive colours in its own palette, so each switch must replace those of
    // the last: after dark the inactive highlight is 1e1e1e, and the starting base must then take
    // its place.
    for (const QPalette& scheme : {dark, start_palette_, dark, start_palette_}) {
      QApplication::setPalette(scheme);
      QApplication::processEvents();
      const QPalette& memo = form_->Memo1->palette();
      QCOMPARE(memo.color(QPalette::Inactive, QPalette::Highlight),
               memo.color(QPalette::Active, QPalette::Base));
      QCOMPARE(memo.color(QPalette::Active, QPalette::Base), scheme.color(QPalette::Base));
      QCOMPARE(memo.color(QPalette::Inactive, QPalette::HighlightedText),
               scheme.color(QPalette::Text));
    }
  }

  // A window made while a dark scheme is already in force starts dark.
  void aWindowMadeUnderADarkSchemeStartsDark() {
    // Without this, init's window would still be there to receive the change.
    form_.reset();
    const QPalette dark =
        Scheme(QColor(0x2b, 0x2b, 0x2b), QColor(0x3c, 0x3f, 0x41), QColor(0x1e, 0x1e, 0x1e),
               QColor(0xdd, 0xdd, 0xdd), QColor(0x2f, 0x65, 0xca), Qt::white);
    QApplication::setPalette(dark);
    // Neither shown nor given events, so the colours must be right once construction ends.
    form_ = std::make_unique<TForm1>();
    const QPalette& memo = form_->Memo1->palette();
    QCOMPARE(memo.color(QPalette::Active, QPalette::Base), dark.color(QPalette::Base));
    QCOMPARE(memo.color(QPalette::Inactive, QPalette::Highlight), dark.color(QPalette::Base));
    QCOMPARE(form_->palette().color(form_->backgroundRole()), dark.color(QPalette::Button));
  }
};

int main(int argc, char** argv) {
  pryzmol::ui::qt::Application application(argc, argv);
  PaletteTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "palette_test.moc"
