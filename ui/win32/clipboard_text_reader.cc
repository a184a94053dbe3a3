#include "ui/win32/clipboard_text_reader.h"

#include <cwchar>
#include <new>

namespace pryzmol::win32 {
namespace {

struct ReadRequest {
  HWND reply_to;
  UINT message;
  WPARAM ticket;
  ULONGLONG give_up_at;
};

// Another reader (an earlier paste still waiting for a late owner among them)
// may hold the clipboard open; it is tried again until the bound.
bool OpenClipboardBefore(ULONGLONG give_up_at) {
  while (!OpenClipboard(nullptr)) {
    if (GetTickCount64() >= give_up_at) return false;
    Sleep(10);
  }
  return true;
}

std::unique_ptr<std::wstring> ReadText(ULONGLONG give_up_at) {
  if (!OpenClipboardBefore(give_up_at)) return nullptr;
  std::unique_ptr<std::wstring> text;
  // Where the owner renders late, this is where the thread waits.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // A block without its terminating zero ends at its size.
      const std::size_t units = GlobalSize(data) / sizeof(wchar_t);
      try {
        text = std::make_unique<std::wstring>(chars, wcsnlen(chars, units));
      } catch (const std::bad_alloc&) {
        text.reset();
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

DWORD WINAPI ReadAndPost(void* parameter) {
  const std::unique_ptr<ReadRequest> request(static_cast<ReadRequest*>(parameter));
  std::unique_ptr<std::wstring> text = ReadText(request->give_up_at);
  if (PostMessageW(request->reply_to, request->message, request->ticket,
                   reinterpret_cast<LPARAM>(text.get()))) {
    static_cast<void>(text.release());
  }
  return 0;
}

}  // namespace

bool ReadClipboardTextInBackground(HWND reply_to, UINT message, WPARAM ticket,
                                   DWORD give_up_after_ms) {
  auto request = std::make_unique<ReadRequest>(
      ReadRequest{reply_to, message, ticket, GetTickCount64() + give_up_after_ms});
  HANDLE thread = CreateThread(nullptr, 0, ReadAndPost, request.get(), 0, nullptr);
  if (thread == nullptr) return false;
  static_cast<void>(request.release());
  CloseHandle(thread);  // nobody waits for it
  return true;
}

std::unique_ptr<std::wstring> TakeClipboardText(LPARAM posted) {
  return std::unique_ptr<std::wstring>(reinterpret_cast<std::wstring*>(posted));
}

}  // namespace pryzmol::win32
