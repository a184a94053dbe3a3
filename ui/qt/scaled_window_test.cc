// The window on a scaled screen (run once per QT_SCALE_FACTOR): Qt scales the
// designed 96-dpi layout as a whole, so the controls keep their proportions,
// the text is drawn at the screen's resolution, and every caption still fits.
#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "ui/main_window_design.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/qt_text.h"

using pryzmol::ui::kMainWindow;
using pryzmol::ui::qt::FromUtf8;
using pryzmol::ui::qt::TForm1;

class ScaledWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form_;
  double factor_ = 1;

 private slots:
  void initTestCase() {
    bool ok = false;
    factor_ = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&ok);
    QVERIFY(ok);
  }
  void init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() { form_.reset(); }

  void theWholeWindowIsScaledByTheFactor() {
    QCOMPARE(form_->devicePixelRatioF(), factor_);
    QCOMPARE(form_->size(), QSize(kMainWindow.client_width, kMainWindow.client_height));
    // Drawn at the screen's resolution, not drawn small and blown up.
    const QPixmap picture = form_->grab();
    QCOMPARE(picture.devicePixelRatio(), factor_);
    QCOMPARE(picture.size(), QSize(int(std::lround(kMainWindow.client_width * factor_)),
                                   int(std::lround(kMainWindow.client_height * factor_))));
  }

  void everyControlKeepsItsDesignedPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    for (const auto& control : kMainWindow.controls) {
      QTest::newRow(control.name.data()) << FromUtf8(control.name)
                                         << QRect(control.place.left, control.place.top,
                                                  control.place.width, control.place.height);
    }
  }
  void everyControlKeepsItsDesignedPlace() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    auto* widget = form_->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), place);
  }

  // Measured with fractional metrics: at a factor that is not whole, the
  // glyphs take fractions of a logical pixel that whole-pixel metrics hide.
  void everyCaptionFitsItsButton() {
    const QList<QPushButton*> buttons = form_->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), qsizetype(5));
    for (QPushButton* button : buttons) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      const QRectF room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QFontMetricsF metrics(button->font(), button);
      const QString shown = button->accessibleName();
      QVERIFY(!shown.contains('&'));
      const qreal width = metrics.horizontalAdvance(shown);
      const qreal height = metrics.height();
      QVERIFY2(width <= room.width() && height <= room.height() &&
                   button->rect().contains(room.toRect()),
               qPrintable(QStringLiteral("%1 at %2 needs %3x%4, has %5x%6")
                              .arg(shown)
                              .arg(factor_)
                              .arg(width)
                              .arg(height)
                              .arg(room.width())
                              .arg(room.height())));
    }
  }
};

int main(int argc, char** argv) {
  pryzmol::ui::qt::Application application(argc, argv);
  ScaledWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_window_test.moc"
