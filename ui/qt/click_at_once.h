// A button whose Alt letter clicks it as the key goes down.
#ifndef PRYZMOL_UI_QT_CLICK_AT_ONCE_H_
#define PRYZMOL_UI_QT_CLICK_AT_ONCE_H_

class QAbstractButton;

namespace pryzmol::ui::qt {

// Qt clicks a button for its shortcut only after a tenth of a second of
// showing it pressed, so a key typed in that moment was carried out before the
// button's command: Ctrl+A right after Alt+W selected the text that the paste
// then replaced. Clicked at once, the command takes its place among the keys,
// as a button's Alt letter does in the Win32 program.
void ClickAtOnceOnShortcut(QAbstractButton& button);

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_CLICK_AT_ONCE_H_
