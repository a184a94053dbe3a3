// The window on a scaled screen (run once per QT_SCALE_FACTOR): Qt scales the
// designed 96-dpi layout as a whole, so the controls keep their proportions,
// the text is drawn at the screen's resolution, and every caption still fits.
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
    QCOMPARE(form_->findChildren<QPushButton*>().size(), qsizetype(5));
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

  // On the pixels the screen shows: each caption is drawn inside the room the
  // style gives it, clear of its edges, where the style would cut it off.
  // The caption's ink is what differs from the same button without a caption.
  void everyCaptionIsDrawnWhole() {
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
      const QRect room =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QImage captioned = button->grab().toImage();
      const QString caption = button->text();
      button->setText(QString());
      const QImage bare = button->grab().toImage();
      button->setText(caption);
      QCOMPARE(captioned.size(), bare.size());

      QRect ink;
      for (int y = 0; y < captioned.height(); ++y) {
        for (int x = 0; x < captioned.width(); ++x) {
          if (captioned.pixel(x, y) != bare.pixel(x, y)) ink |= QRect(x, y, 1, 1);
        }
      }
      const QRect area(int(std::ceil(room.left() * factor_)), int(std::ceil(room.top() * factor_)),
                       int(std::floor(room.width() * factor_)),
                       int(std::floor(room.height() * factor_)));
      QVERIFY2(!ink.isEmpty() && area.adjusted(1, 1, -1, -1).contains(ink),
               qPrintable(QStringLiteral("%1 at %2: ink %3,%4 to %5,%6; room %7,%8 to %9,%10")
                              .arg(button->accessibleName())
                              .arg(factor_)
                              .arg(ink.left())
                              .arg(ink.top())
                              .arg(ink.right())
                              .arg(ink.bottom())
                              .arg(area.left())
                              .arg(area.top())
                              .arg(area.right())
                              .arg(area.bottom())));
    }
  }
};

int main(int argc, char** argv) {
  pryzmol::ui::qt::Application application(argc, argv);
  ScaledWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_window_test.moc"
