// Reads the clipboard's text on a thread of its own, so that a program that
// renders its text late (or never) cannot stop the window's message loop.
#ifndef PRYZMOL_UI_WIN32_CLIPBOARD_TEXT_READER_H_
#define PRYZMOL_UI_WIN32_CLIPBOARD_TEXT_READER_H_

#include <windows.h>

#include <memory>
#include <string>

namespace pryzmol::win32 {

// Starts the read and returns at once. When it is done, posts `message` to
// `reply_to` with `ticket` as WPARAM and the text as LPARAM (nullptr when the
// clipboard holds no text or stayed open by others past `give_up_after_ms`);
// the receiver owns the text and takes it with TakeClipboardText. A text that
// cannot be posted is freed. The thread holds nothing the process needs at
// exit, so ending the program while it waits is safe.
// False when no thread could be started.
bool ReadClipboardTextInBackground(HWND reply_to, UINT message, WPARAM ticket,
                                   DWORD give_up_after_ms);

std::unique_ptr<std::wstring> TakeClipboardText(LPARAM posted);

}  // namespace pryzmol::win32

#endif  // PRYZMOL_UI_WIN32_CLIPBOARD_TEXT_READER_H_
