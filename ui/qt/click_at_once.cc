#include "ui/qt/click_at_once.h"

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QShortcutEvent>

namespace pryzmol::ui::qt {
namespace {

class ShortcutClicksAtOnce : public QObject {
 public:
  explicit ShortcutClicksAtOnce(QAbstractButton& button) : QObject(&button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &button_ || event->type() != QEvent::Shortcut) return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    // An Alt letter two controls share only moves the focus, as Qt has it.
    if (shortcut->isAmbiguous() || shortcut->key() != button_.shortcut()) return false;
    button_.click();
    return true;
  }

 private:
  QAbstractButton& button_;
};

}  // namespace

void ClickAtOnceOnShortcut(QAbstractButton& button) {
  button.installEventFilter(new ShortcutClicksAtOnce(button));
}

}  // namespace pryzmol::ui::qt
