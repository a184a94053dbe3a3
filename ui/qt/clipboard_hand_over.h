// On X11 and Wayland the clipboard's text lives in the program that copied it
// and would end with it. As the program ends, its clipboard text goes to
// whoever keeps it: on X11 the desktop's clipboard manager when one runs, or
// else our own small holder (pryzmol-wertal-clipboard-holder), which serves it
// until another program copies; on Wayland the holder, where the compositor
// lets a client without a window own the clipboard (data-control).
#ifndef PRYZMOL_UI_QT_CLIPBOARD_HAND_OVER_H_
#define PRYZMOL_UI_QT_CLIPBOARD_HAND_OVER_H_

namespace pryzmol::ui::qt {

// Call once the event loop has ended, while the application object still
// exists: Qt itself hands the text to a running X11 clipboard manager when the
// application object is destroyed, so the holder is started only without one,
// and only when the clipboard is still ours. Waits (a moment at most) until
// the holder has the clipboard.
void KeepClipboardTextAfterExit();

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_CLIPBOARD_HAND_OVER_H_
