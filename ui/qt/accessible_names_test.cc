// What assistive technology learns about the window's controls, asked through
// Qt's own accessibility interfaces (the AT-SPI bus is the desktop test's job).
#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <memory>

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"

using pryzmol::ui::qt::TForm1;

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it, and
// repeats that pair for each row of a data table, so no test sees text or focus left by another.
class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;

 private slots:
  // The window must be really on screen, because a hidden control reports itself invisible. A
  // failed check here fails the test before its body runs.
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  // Runs after a failed test too, and destroys the window while the application object still
  // exists.
  void cleanup() { form_.reset(); }

  // Qt Test pairs this table with the test by the _data suffix. A column's type must match its
  // QFETCH exactly, hence the cast of each role to int.
  void everyControlHasASpokenNameAndRole_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("text box") << "Memo1"
                              << "Tekst" << int(QAccessible::EditableText);
    QTest::newRow("Wklej") << "Button2"
                           << "Wklej" << int(QAccessible::PushButton);
    QTest::newRow("Formatuj text") << "Button1"
                                   << "Formatuj text" << int(QAccessible::PushButton);
    QTest::newRow("Do schowka") << "Button3"
                                << "Do schowka" << int(QAccessible::PushButton);
    QTest::newRow("O programie") << "Button4"
                                 << "O programie" << int(QAccessible::PushButton);
    QTest::newRow("Koniec") << "Button5"
                            << "Koniec" << int(QAccessible::PushButton);
  }
  void everyControlHasASpokenNameAndRole() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    // Finds by object name, not by caption, and gives null if no child has that name.
    auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    QVERIFY(!accessible->state().invisible);
    QVERIFY(!accessible->state().disabled);
    // The window is how a reader reaches the control.
    QAccessibleInterface* window = accessible->parent();
    QVERIFY(window);
    QCOMPARE(window->object(), form_.get());
    // Checks the link downwards as well: indexOfChild gives -1 for a control that names the window
    // as parent but is missing from its children.
    QVERIFY(window->indexOfChild(accessible) >= 0);
  }

  void theTextBoxIsEditableAndReadsOutItsText() {
    form_->Memo1->setPlainText(QStringLiteral("Zażółć gęślą jaźń"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_->Memo1);
    QVERIFY(accessible->state().editable);
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->textInterface());
    // The end offset is exclusive, so 0 to 17 covers all 17 characters.
    QCOMPARE(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
             QStringLiteral("Zażółć gęślą jaźń"));
  }

  void theWindowIsNamedByItsCaption() {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Pryzmol \"Wertal\""));
    // The text box and five buttons of the table above; another child control changes this count
    // and needs a row there.
    QCOMPARE(window->childCount(), 6);
    QCOMPARE(window->state().invisible, false);
  }

  // A reader's "press" on a button does what a click does.
  void pressingAButtonThroughItsActionRunsTheCommand() {
    form_->Memo1->setPlainText(QStringLiteral("> > Ala ma kota"));
    QAccessibleInterface* format = QAccessible::queryAccessibleInterface(form_->Button1);
    QVERIFY(format->actionInterface());
    QVERIFY(format->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Returns before the click is carried out, so the result has to be polled for while events
    // run.
    format->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The button shows itself pressed for a moment first, as on a click.
    QTRY_COMPARE(form_->Memo1->text(), QStringLiteral("Ala ma kota"));
  }
};

// Written out, not generated by QTEST_MAIN, so that the tests run under the program's own
// application class. It takes Qt's options out of argv before qExec reads the rest.
int main(int argc, char** argv) {
  pryzmol::ui::qt::Application application(argc, argv);
  AccessibleNamesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "accessible_names_test.moc"
