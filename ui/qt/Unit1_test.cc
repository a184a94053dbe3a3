// The main window on real widgets (run on the offscreen platform).
#include "ui/qt/Unit1.h"

#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "ui/fixed_texts.h"
#include "ui/main_window_design.h"
#include "ui/qt/application.h"
#include "ui/qt/qt_text.h"

using pryzmol::ui::kMainWindow;
using pryzmol::ui::qt::FromUtf8;
using pryzmol::ui::qt::TForm1;

namespace {

// Counts the close events a window receives.
class CloseEventCounter : public QObject {
 public:
  int count = 0;

 protected:
  // Passes the base class's answer on, which is false, so the window still gets every event that
  // is counted here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// Once the next modal box shows, hands it to `inspect`, then presses its first button.
void WhenModalBoxShows(std::function<void(QMessageBox*)> inspect) {
  // Has to be called before the click that opens the box: exec() blocks that click until the box
  // closes, and only the timer, fired by the box's own event loop, can then reach it.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    // Stopped before inspecting, so that the timer cannot fire again for the same box. deleteLater
    // is needed because this code runs inside the timer's own signal.
    poll->stop();
    poll->deleteLater();
    inspect(box);
    // Ends the box's exec() and so lets the blocked click of the test return.
    box->buttons().first()->click();
  });
  poll->start(10);
}

// Clipboard contents as another program offers them; notes whether the
// pointer showed the program busy while the text was being fetched.
class OfferedMimeData : public QMimeData {
 public:
  // Mutable because retrieveData is const; each fetch overwrites it, so it tells about the latest
  // one.
  mutable bool fetched_while_busy = false;

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    // Null when no override cursor is set, which counts as not busy.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    fetched_while_busy = cursor && cursor->shape() == Qt::WaitCursor;
    return QMimeData::retrieveData(format, type);
  }
};

}  // namespace

// Drives a real TForm1 through clicks, keys, the clipboard and drag events, and compares what the
// text box and the clipboard then hold. QtTest calls the private slots by itself: init before and
// cleanup after each test or data row, so every one starts with a new window, and a slot ending in
// _data fills the table for the slot of the same name. The helpers that are no slots set up the
// text and perform the pastes and drops.
class Unit1Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;

  // Puts text in the box with the caret at `caret`, or with [start, end) selected.
  void setText(const QString& text, int start = 0, int end = -1) {
    form_->Memo1->setPlainText(text);
    QTextCursor cursor = form_->Memo1->textCursor();
    // The first move sets both anchor and caret; the second, keeping the anchor, moves the caret
    // alone. With 1 and 3 the anchor stays at 1 and the caret ends at 3, while an end of -1
    // selects nothing.
    cursor.setPosition(start);
    if (end >= 0) cursor.setPosition(end, QTextCursor::KeepAnchor);
    form_->Memo1->setTextCursor(cursor);
  }

  void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

 private slots:
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->activateWindow();
    // Keys and focus need an active window, so the test does not start before that.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // The clipboard belongs to the whole process, and what an earlier test put there would
    // otherwise still be on offer.
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() { form_.reset(); }

  void windowStandsAtItsPlaceWithAFixedSize() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Pryzmol \"Wertal\""));
    QCOMPARE(form_->pos(), QPoint(284, 140));
    QCOMPARE(form_->size(), QSize(406, 280));
    // A fixed size shows as equal minimum and maximum, not merely as the present size.
    QCOMPARE(form_->minimumSize(), QSize(406, 280));
    QCOMPARE(form_->maximumSize(), QSize(406, 280));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form_->windowIcon().isNull());
    // The icon file's pictures are added one after another; a loader that stopped at the first
    // would leave a single size here.
    QCOMPARE(form_->windowIcon().availableSizes(), QList<QSize>({QSize(32, 32), QSize(16, 16)}));
  }

  void controlsFollowTheDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    for (const auto& control : kMainWindow.controls) {
      // newRow wants a terminated C string. data() serves because the design's names are string
      // literals; a view into the middle of a text would not do.
      QTest::newRow(control.name.data())
          << FromUtf8(control.name)
          << QRect(control.place.left, control.place.top, control.place.width, control.place.height)
          << FromUtf8(control.caption);
    }
  }
  void controlsFollowTheDesign() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    // Finds the widget by the object name that the window copies from the design.
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), place);
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      QCOMPARE(button->text(), caption);
      QVERIFY(!button->isDefault());
    }
  }

  void theWindowHoldsExactlyTheDesignedControls() {
    // Direct children only, because the text box has inner widgets of its own, such as its
    // viewport, which would be counted too.
    const auto children = form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(children.size(), qsizetype(6));
  }

  void tabVisitsTheTextBoxThenTheButtonsLeftToRight() {
    // Paste comes before Format, since Button2 has tab order 1 and Button1 has 2. The text box at
    // the end shows that Tab comes round to the start.
    const QList<QWidget*> expected = {form_->Button2, form_->Button1, form_->Button3,
                                      form_->Button4, form_->Button5, form_->Memo1};
    form_->Memo1->setFocus();
    for (QWidget* next : expected) {
      // The key goes to whichever widget has the focus now, so each step starts where the last one
      // led.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
  }

  void everyCaptionFitsItsButtonInTheDesignFont() {
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
      const QFontInfo font(button->font());
      QCOMPARE(font.pixelSize(), 11);
      // QFontInfo tells the font really found, which may be any of the five families of the
      // design, depending on what is installed.
      QVERIFY2(QStringList(
                   {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"})
                   .contains(font.family()),
               qPrintable(font.family()));
      // Rebuilds by hand the options that the button would give its style, as the button's own
      // method for it is protected. The auto-default feature matters because a style may leave
      // less room for the text with it.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      const QRect room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      // With TextShowMnemonic the '&' is taken as a mark and adds no width.
      const QSize needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
      QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
               qPrintable(QString("%1 needs %2x%3, has %4x%5")
                              .arg(button->text())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(room.width())
                              .arg(room.height())));
    }
  }

  void textBoxKeepsTheMemoDefaults() {
    auto* memo = form_->Memo1;
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(memo->tabChangesFocus());
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->frameShadow(), QFrame::Sunken);
    QVERIFY(memo->toPlainText().isEmpty());
  }

  void selectionIsHiddenWhileTheTextBoxLacksTheFocus() {
    setText("Ala ma kota", 0, 11);
    form_->Button1->setFocus();
    const QImage unfocused_selected = form_->Memo1->grab().toImage();
    setText("Ala ma kota", 0);
    form_->Button1->setFocus();
    const QImage unfocused_plain = form_->Memo1->grab().toImage();
    // Both pictures are taken with the focus on a button, so a selection drawn without the focus
    // would show up as a difference.
    QCOMPARE(unfocused_selected, unfocused_plain);
    setText("Ala ma kota", 0, 11);
    form_->Memo1->setFocus();
    // With the focus back, the picture has to change; otherwise the comparison above would also
    // pass for a box that shows no selection at all.
    QVERIFY(form_->Memo1->grab().toImage() != unfocused_plain);
  }

  void formatRemovesQuoteMarkersFromLongEnoughText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("three characters stay") << "> a"
                                           << "> a";
    QTest::newRow("four characters change") << "> ab"
                                            << "ab";
    QTest::newRow("nested, Polish") << "> > Zażółć\n>> gęślą jaźń"
                                    << "Zażółć\ngęślą jaźń";
    // Markers go away from the line's start too, each with the space after it: "a > b -> c" loses
    // "> " twice, and the dash stays.
    QTest::newRow("inside a line") << "a > b -> c"
                                   << "a b -c";
    // Qt's toPlainText() would turn the no-break space into an ordinary one, so the comparison
    // below uses the box's own text().
    QTest::newRow("no-break space kept")
        << QString::fromUtf8("> a\u00A0b") << QString::fromUtf8("a\u00A0b");
  }
  void formatRemovesQuoteMarkersFromLongEnoughText() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    setText(text);
    click(form_->Button1);
    QCOMPARE(form_->Memo1->text(), expected);
  }

  void formatWithNothingToRemoveKeepsCaretAndSelection() {
    setText("Ala ma kota\nbez cytatu", 4, 9);
    click(form_->Button1);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("Ala ma kota\nbez cytatu"));
    QCOMPARE(form_->Memo1->textCursor().anchor(), 4);
    QCOMPARE(form_->Memo1->textCursor().position(), 9);
    // Equal text alone could also come from replacing it with itself; an empty undo history shows
    // that no edit took place.
    QVERIFY(!form_->Memo1->document()->isUndoAvailable());
  }

  void formatIsOneUndoableEditAndASecondFormatChangesNothing() {
    const QString quoted = QStringLiteral("> > Cześć\n> Ala > ma kota");
    setText(quoted);
    // Leaves the Format click as the one edit that Ctrl+Z can take back.
    form_->Memo1->document()->clearUndoRedoStacks();
    click(form_->Button1);
    const QString once = form_->Memo1->text();
    QCOMPARE(once, QStringLiteral("Cześć\nAla ma kota"));
    click(form_->Button1);
    QCOMPARE(form_->Memo1->text(), once);
    form_->Memo1->setFocus();
    // One step back is enough only if Format replaced the whole text in a single edit and the
    // second click added none.
    QTest::keyClick(form_->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Memo1->text(), quoted);
  }

  // Every way the clipboard's text comes in; the middle click needs a
  // platform with a selection and is driven on X11 end to end.
  static QStringList pasteWays() { return {"Wklej", "Ctrl+V", "Shift+Insert", "context menu"}; }
  void pasteBy(const QString& way) {
    // Returning a call's result is allowed here because both functions return void.
    if (way == "Wklej") return click(form_->Button2);
    form_->Memo1->setFocus();
    if (way == "Ctrl+V") return QTest::keyClick(form_->Memo1, Qt::Key_V, Qt::ControlModifier);
    if (way == "Shift+Insert") {
      return QTest::keyClick(form_->Memo1, Qt::Key_Insert, Qt::ShiftModifier);
    }
    // The caller owns the menu that createStandardContextMenu makes.
    std::unique_ptr<QMenu> menu(form_->Memo1->createStandardContextMenu());
    // Looked up by the action's object name, which does not change with the language of the menu.
    QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    // A disabled entry counts as a paste that does nothing, which is what the tests without usable
    // text expect.
    if (paste->isEnabled()) paste->trigger();
  }

  void pasteReplacesTheSelectionOrInsertsAtTheCaret_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("expected");
    for (const QString& way : pasteWays()) {
      // Characters 1 and 2 of "abcd" are selected, so "bc" gives way to "XY".
      QTest::addRow("%s: selection", qPrintable(way)) << way << 1 << 3 << 1 << "aXYd";
      QTest::addRow("%s: caret", qPrintable(way)) << way << 2 << -1 << 1 << "abXYcd";
      // The caret stands after what was pasted, so the second "XY" follows the first and does not
      // split it.
      QTest::addRow("%s: twice", qPrintable(way)) << way << 2 << -1 << 2 << "abXYXYcd";
    }
  }
  void pasteReplacesTheSelectionOrInsertsAtTheCaret() {
    QFETCH(QString, way);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, times);
    QFETCH(QString, expected);
    QGuiApplication::clipboard()->setText("XY");
    setText("abcd", start, end);
    for (int i = 0; i < times; ++i) pasteBy(way);
    QCOMPARE(form_->Memo1->text(), expected);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("XY"));
  }

  void pasteTakesTheTextRawAsOneUndoableEdit_data() {
    QTest::addColumn<QString>("way");
    for (const QString& way : pasteWays()) QTest::newRow(qPrintable(way)) << way;
  }
  void pasteTakesTheTextRawAsOneUndoableEdit() {
    QFETCH(QString, way);
    auto* offered = new OfferedMimeData;
    offered->setText(QString::fromUtf8("Zażółć\u00A0gęślą\r\njaźń"));
    // The clipboard takes ownership, yet the pointer is read again below; nothing else may be put
    // on the clipboard before that, as it would delete the object.
    QGuiApplication::clipboard()->setMimeData(offered);
    setText("abcd", 1, 3);
    pasteBy(way);
    // The line break, two characters on the clipboard, is one in the box, and the no-break space
    // survives.
    QCOMPARE(form_->Memo1->text(), QString::fromUtf8("aZażółć\u00A0gęślą\njaźńd"));
    QVERIFY(offered->fetched_while_busy);
    // The busy pointer has to be taken off again, or it would stay over the whole program.
    QVERIFY(!QGuiApplication::overrideCursor());
    form_->Memo1->setFocus();
    QTest::keyClick(form_->Memo1, Qt::Key_Z, Qt::ControlModifier);
    // A single undo has to bring back "bc" as well as take out the pasted text, so both belong to
    // one edit.
    QCOMPARE(form_->Memo1->text(), QStringLiteral("abcd"));
  }

  // What is offered but is no text to take: an empty clipboard, or an owner
  // that does not answer, leaves an empty list of formats.
  static void addOffersWithoutText() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const QByteArray files("file:///home/ala/list.txt\r\n");
    QTest::newRow("an image only") << "image/png" << png;
    QTest::newRow("an empty text") << "text/plain" << QByteArray();
    QTest::newRow("no formats at all") << QString() << QByteArray();
    QTest::newRow("a file from a file manager") << "text/uri-list" << files;
  }
  // Gives the caller a new object to own: the clipboard takes it over in the paste test, a
  // unique_ptr holds it in the drop test.
  static QMimeData* offerWithoutText(const QString& format, const QByteArray& data) {
    auto* offered = new QMimeData;
    // An empty format stands for no formats at all, so no data may be set, not even empty data.
    if (!format.isEmpty()) offered->setData(format, data);
    // A file manager names the files as text too.
    if (format == "text/uri-list") offered->setText(QStringLiteral("/home/ala/list.txt"));
    return offered;
  }

  void pasteOfNoUsableTextChangesNothing_data() { addOffersWithoutText(); }
  void pasteOfNoUsableTextChangesNothing() {
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    for (const QString& way : pasteWays()) {
      // A new offer for each way, as setting one makes the clipboard delete the one before.
      QGuiApplication::clipboard()->setMimeData(offerWithoutText(format, data));
      setText("abcd", 1, 3);
      pasteBy(way);
      QCOMPARE(form_->Memo1->text(), QStringLiteral("abcd"));
      // The selection must survive too: deleting it before finding out that there is no text would
      // lose "bc".
      QCOMPARE(form_->Memo1->textCursor().anchor(), 1);
      QCOMPARE(form_->Memo1->textCursor().position(), 3);
      QVERIFY(!QGuiApplication::overrideCursor());
    }
  }

  void pasteWithoutTextOnTheClipboardDoesNothing() {
    for (const QString& way : pasteWays()) {
      QGuiApplication::clipboard()->clear();
      setText("abcd", 2);
      pasteBy(way);
      QCOMPARE(form_->Memo1->text(), QStringLiteral("abcd"));
    }
  }

  // Drags `offered` over the text box and drops it before character `at`;
  // whether the box took the drag.
  bool dropAt(QMimeData* offered, int at) {
    // A scroll area such as the text box gets its drag events through its viewport, and cursorRect
    // counts in the viewport's coordinates as well.
    QWidget* viewport = form_->Memo1->viewport();
    QTextCursor place = form_->Memo1->textCursor();
    place.setPosition(at);
    // One pixel to the right of the caret's middle still lies nearest to the gap before character
    // `at`.
    const QPoint point = form_->Memo1->cursorRect(place).center() + QPoint(1, 0);
    QDragEnterEvent enter(point, Qt::CopyAction, offered, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    // As on a real desktop, a target that refused the drag gets no drop.
    if (enter.isAccepted()) {
      QDropEvent drop(point, Qt::CopyAction, offered, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &drop);
    }
    return enter.isAccepted();
  }

  void dropOfTextInsertsItWhereItFalls() {
    QMimeData offered;
    offered.setText(QString::fromUtf8("Zażółć\u00A0"));
    setText("abcd", 0);
    QVERIFY(dropAt(&offered, 2));
    QCOMPARE(form_->Memo1->text(), QString::fromUtf8("abZażółć\u00A0cd"));
    form_->Memo1->setFocus();
    QTest::keyClick(form_->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("abcd"));
  }

  void dropOfNoUsableTextIsRefused_data() { addOffersWithoutText(); }
  void dropOfNoUsableTextIsRefused() {
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    // An event only points to the data, so here, unlike with the clipboard, the test stays the
    // owner.
    std::unique_ptr<QMimeData> offered(offerWithoutText(format, data));
    setText("abcd", 1, 3);
    dropAt(offered.get(), 2);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("abcd"));
  }

  // A long day: passage after passage is pasted over the whole text and
  // cleaned, far past what the undo history may keep.
  void undoStaysBoundedYetUndoesTheLastFormatAndWklej() {
    const auto passage = [](int round) {
      // From round 10 on the number has two digits, which makes 660,000 characters.
      return QStringLiteral("> runda %1\n").arg(round).repeated(60'000);  // 600,000 characters
    };
    const auto cleaned = [](int round) {
      return QStringLiteral("runda %1\n").arg(round).repeated(60'000);
    };
    // Noted before the long run, because cutting back the history must not change the font or the
    // wrapping.
    const QFont font = form_->Memo1->document()->defaultFont();
    const QTextOption::WrapMode wrap = form_->Memo1->document()->defaultTextOption().wrapMode();
    for (int round = 1; round <= 12; ++round) {
      QGuiApplication::clipboard()->setText(passage(round));
      form_->Memo1->selectAll();
      // With everything selected, the paste replaces the last round's text, so each round adds two
      // edits: this paste and the Format after it.
      click(form_->Button2);
      click(form_->Button1);
      QCOMPARE(form_->Memo1->text(), cleaned(round));
    }

    // The text box looks as it did, whatever the history went through.
    QCOMPARE(form_->Memo1->document()->defaultFont(), font);
    QCOMPARE(form_->Memo1->document()->defaultTextOption().wrapMode(), wrap);

    form_->Memo1->setFocus();
    // Undoing walks back over Format 12, paste 12 and Format 11, which leaves the pasted text of
    // round 11.
    const QString expected_back[] = {passage(12), cleaned(11), passage(11)};
    for (const QString& expected : expected_back) {
      QTest::keyClick(form_->Memo1, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(form_->Memo1->text(), expected);
    }
    // Not much further: the history was cut back on the way.
    int further = 0;
    // Twelve rounds make 24 edits, so an uncut history would still hold 21 here; the limit of 10
    // ends the loop early, and the check below then fails.
    while (form_->Memo1->document()->isUndoAvailable() && further < 10) {
      form_->Memo1->undo();
      ++further;
    }
    QVERIFY2(further <= 2, qPrintable(QString::number(further)));
    // Takes the same number of steps forward, back to the pasted text of round 11, from where the
    // next loop goes on.
    for (int step = 0; step < further; ++step) form_->Memo1->redo();

    // And forward again.
    for (const QString& expected : {cleaned(11), passage(12), cleaned(12)}) {
      QTest::keyClick(form_->Memo1, Qt::Key_Y, Qt::ControlModifier);
      QCOMPARE(form_->Memo1->text(), expected);
    }
  }

  void copyTakesTheWholeTextAndLeavesItSelected() {
    // Only a part is selected, to show that the button copies everything regardless.
    setText(QString::fromUtf8("Zażółć\ngęślą\u00A0jaźń"), 2, 5);
    click(form_->Button3);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8("Zażółć\ngęślą\u00A0jaźń"));
    QCOMPARE(form_->Memo1->textCursor().selectionStart(), 0);
    // characterCount includes the final paragraph separator: these 17 characters count as 18, and
    // the selection ends at 17.
    QCOMPARE(form_->Memo1->textCursor().selectionEnd(),
             form_->Memo1->document()->characterCount() - 1);
  }

  void copyThenPasteGivesTheSameText() {
    setText("Ala\nma kota", 3);
    click(form_->Button3);
    // Copy left the whole text selected, so the paste puts it in its own place; with a bare caret
    // the text would appear twice.
    click(form_->Button2);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("Ala\nma kota"));
  }

  void aboutShowsTheThreeLinesAndLeavesTheTextBoxAlone() {
    setText("abc def", 1, 4);
    for (int round = 0; round < 2; ++round) {
      bool seen = false;
      // Set up first, because the click on Button4 does not return while the box is open.
      WhenModalBoxShows([&seen](QMessageBox* box) {
        seen = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Pryzmol Wertal"));
        QCOMPARE(box->text(), FromUtf8(pryzmol::ui::AboutText("\n")));
        QCOMPARE(box->text().split('\n').size(), qsizetype(3));
        QVERIFY(box->text().startsWith("Autorem programu jest Mrowik\nEmail: "));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->buttons().size(), qsizetype(1));
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("OK"));
        QVERIFY(!box->parentWidget());
      });
      click(form_->Button4);
      // The checks above run only if a box appeared; without this the test would pass when none
      // did.
      QVERIFY(seen);
    }
    QCOMPARE(form_->Memo1->text(), QStringLiteral("abc def"));
    QCOMPARE(form_->Memo1->textCursor().anchor(), 1);
    QCOMPARE(form_->Memo1->textCursor().position(), 4);
  }

  // Pressing them on a real X server is the end-to-end test's job.
  void altLettersAreTheButtonsShortcuts() {
    // No shortcut is set in code: Qt derives it from the '&' in each caption, so "&Wklej" answers
    // to Alt+W.
    const std::pair<QPushButton*, const char*> expected[] = {
        {form_->Button2, "Alt+W"}, {form_->Button1, "Alt+F"}, {form_->Button3, "Alt+D"},
        {form_->Button4, "Alt+O"}, {form_->Button5, "Alt+K"},
    };
    for (const auto& [button, keys] : expected) {
      QCOMPARE(button->shortcut(), QKeySequence(QString::fromLatin1(keys)));
    }
  }

  // A key typed right after a button's Alt letter comes after the button's
  // command, as in every other order the keys are typed in.
  void keysAfterAnAltLetterComeAfterItsCommand_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("clipboard");
    // Were the paste to come after Ctrl+A, it would replace the selected text and leave just "XY".
    QTest::newRow("Wklej, then Ctrl+A") << "End, Alt+W, Ctrl+A"
                                        << "abcdXY"
                                        << "XY";
    QTest::newRow("Wklej, then a letter") << "End, Alt+W, Q"
                                          << "abcdXYq"
                                          << "XY";
    QTest::newRow("Wklej twice") << "End, Alt+W, Alt+W"
                                 << "abcdXYXY"
                                 << "XY";
    // The command selects the whole text after copying it, so Q replaces it. Were Q handled first,
    // both the box and the clipboard would hold "abcdq".
    QTest::newRow("Do schowka, then a letter") << "End, Alt+D, Q"
                                               << "q"
                                               << "abcd";
  }
  void keysAfterAnAltLetterComeAfterItsCommand() {
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText("XY");
    setText("abcd");
    form_->Memo1->setFocus();
    // Each part is sent as a key of its own, in the order written.
    for (const QString& key : keys.split(QStringLiteral(", "))) {
      QTest::keySequence(form_->Memo1, QKeySequence(key));
    }
    // Until then a click of Qt's own would still be coming.
    const QList<QPushButton*> buttons = form_->findChildren<QPushButton*>();
    QTRY_VERIFY(std::none_of(buttons.begin(), buttons.end(),
                             [](const QPushButton* button) { return button->isDown(); }));
    QCOMPARE(form_->Memo1->text(), box);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
  }

  void enterClicksOnlyTheFocusedButtonAndEscDoesNothing() {
    setText("> abc", 0);
    form_->Memo1->setFocus();
    QTest::keyClick(form_->Memo1, Qt::Key_Return);
    // In the text box Enter writes a line break at the caret, here before the marker, and clicks
    // no button.
    QCOMPARE(form_->Memo1->text(), QStringLiteral("\n> abc"));
    QTest::keyClick(form_->Memo1, Qt::Key_Escape);
    QVERIFY(form_->isVisible());
    form_->Button1->setFocus();
    QTest::keyClick(form_->Button1, Qt::Key_Return);
    // The line break from before is still there; Format removed the marker after it.
    QCOMPARE(form_->Memo1->text(), QStringLiteral("\nabc"));
    QTest::keyClick(form_->Button1, Qt::Key_Escape);
    QVERIFY(form_->isVisible());
  }

  void contextMenuOfTheTextBoxIsPolish() {
    std::unique_ptr<QMenu> menu(form_->Memo1->createStandardContextMenu());
    QStringList texts;
    // Drops the Alt mark and the shortcut after the tab, so that "&Wklej\tCtrl+V" would compare as
    // "Wklej".
    for (QAction* action : menu->actions()) texts << action->text().remove('&').section('\t', 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("Wklej")), qPrintable(texts.join(", ")));
  }

  void exitEndsTheEventLoopWithCodeZeroWithoutClosingTheWindow() {
    CloseEventCounter close_events;
    form_->installEventFilter(&close_events);
    form_->Memo1->setPlainText("niezapisany tekst");
    // Delayed until exec() runs: QCoreApplication::exit has no effect before the loop has started,
    // and the test would then wait forever.
    QTimer::singleShot(0, form_.get(), [this] { click(form_->Button5); });
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(close_events.count, 0);
  }

  // The window stays up until the program ends (see TForm1::closeEvent).
  void theCloseBoxEndsTheEventLoopWithCodeZero() {
    bool shown_when_closed = false;
    QTimer::singleShot(0, form_.get(), [this, &shown_when_closed] {
      form_->close();
      // Read straight after close(), which returns with the window still visible because
      // closeEvent ignores the event.
      shown_when_closed = form_->isVisible();
    });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(shown_when_closed);
  }

  void anExceptionInAHandlerIsShownAndTheProgramGoesOn() {
    // Connected after the window's own handler and therefore called after it: the text is already
    // cleaned when the exception is thrown, which is why "dalej" is expected below.
    const auto failing = QObject::connect(form_->Button1, &QPushButton::clicked,
                                          [] { throw std::runtime_error("awaria testowa"); });
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalBoxShows([&](QMessageBox* box) {
      shown = box->text();
      icon = box->icon();
    });
    setText("> > dalej");
    click(form_->Button1);
    QCOMPARE(shown, QStringLiteral("awaria testowa"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("dalej"));
    // The lambda would throw at the next click too and open a box that nothing is waiting to
    // press.
    QObject::disconnect(failing);
    setText("> > działa dalej");
    click(form_->Button1);
    QCOMPARE(form_->Memo1->text(), QStringLiteral("działa dalej"));
    QVERIFY(form_->isVisible());
  }
};

int main(int argc, char** argv) {
  // Has to exist before any widget and is declared first, so it is destroyed after the test
  // object.
  pryzmol::ui::qt::Application application(argc, argv);
  Unit1Test test;
  // Returns the number of failed tests, so the exit code is zero when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "Unit1_test.moc"
