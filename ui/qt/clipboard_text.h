// Reading text from the system clipboard without trusting it.
#ifndef PRYZMOL_UI_QT_CLIPBOARD_TEXT_H_
#define PRYZMOL_UI_QT_CLIPBOARD_TEXT_H_

#include <QString>
#include <optional>

namespace pryzmol::ui::qt {

// The clipboard's text, exactly as its owner gives it, or nothing when the
// clipboard is empty, holds no text, holds an empty text, or its owner does
// not answer in time. The pointer shows that the program is busy meanwhile.
std::optional<QString> ClipboardText();

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_CLIPBOARD_TEXT_H_
