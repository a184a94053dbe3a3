#include "clean_clipboard/windows/windows_clipboard.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace pryzmol::clean_clipboard {
namespace {

// Another program may hold the clipboard open for a moment while it copies
// or pastes: about a second in all.
constexpr int kOpenAttempts = 50;
constexpr DWORD kOpenRetryMs = 20;

bool OpenWithRetries(HWND owner) {
  for (int attempt = 1;; ++attempt) {
    if (OpenClipboard(owner)) return true;
    if (attempt == kOpenAttempts) return false;
    Sleep(kOpenRetryMs);
  }
}

// What the edit control's paste takes: CF_UNICODETEXT (which Windows also
// makes from CF_TEXT), up to its first NUL.
ClipboardRead<std::wstring> ReadOpenClipboard() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return {ReadStatus::kNoText, {}};
  // Offered but not handed over: the owner renders on request and did not,
  // or ended first. (Wine shows an X11 owner that does not answer at all as
  // an empty clipboard instead.)
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (data == nullptr) return {ReadStatus::kNoAnswer, {}};
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (text == nullptr) return {ReadStatus::kNoAnswer, {}};
  const std::wstring_view whole(text, GlobalSize(data) / sizeof(wchar_t));
  ClipboardRead<std::wstring> read{ReadStatus::kText,
                                   std::wstring(whole.substr(0, whole.find(L'\0')))};
  GlobalUnlock(data);
  return read;
}

struct ReadJob {
  ClipboardRead<std::wstring> read{ReadStatus::kNoAnswer, {}};
  DWORD sequence = 0;
};

HWND MessageOnlyWindow() {
  return CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

DWORD WINAPI RunReadJob(void* parameter) {
  ReadJob& job = *static_cast<ReadJob*>(parameter);
  // Opened with a window of its own, not none: under Wine two programs that
  // open the clipboard without a window do not shut each other out.
  HWND window = MessageOnlyWindow();
  // A clipboard that stays held open counts as an owner that did not answer.
  if (window != nullptr && OpenWithRetries(window)) {
    job.read = ReadOpenClipboard();
    job.sequence = GetClipboardSequenceNumber();
    CloseClipboard();
  }
  if (window != nullptr) DestroyWindow(window);
  return 0;
}

}  // namespace

WindowsClipboard::~WindowsClipboard() {
  if (owner_ != nullptr) DestroyWindow(owner_);
}

ClipboardRead<std::wstring> WindowsClipboard::Read() {
  // GetClipboardData waits for an owner that renders on request for as long
  // as it takes, so the read runs on a thread of its own and is given up on
  // after a while. Given up, the thread keeps its job and the clipboard open
  // until the process ends, which releases both; nothing has been changed.
  auto job = std::make_unique<ReadJob>();
  HANDLE thread = CreateThread(nullptr, 0, RunReadJob, job.get(), 0, nullptr);
  if (thread == nullptr) return {ReadStatus::kNoAnswer, {}};
  const bool done = WaitForSingleObject(thread, kReadTimeoutMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  if (!done) {
    job.release();
    return {ReadStatus::kNoAnswer, {}};
  }
  read_sequence_ = job->sequence;
  return std::move(job->read);
}

WriteResult WindowsClipboard::Write(std::wstring clean) {
  // The new owner: a message-only window, never shown. What it puts on the
  // clipboard is the text itself, not a promise to render it, so the system
  // keeps it after the program has ended.
  owner_ = MessageOnlyWindow();
  if (owner_ == nullptr) return WriteResult::kFailed;
  const std::size_t bytes = (clean.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return WriteResult::kFailed;
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, clean.c_str(), bytes);
    GlobalUnlock(memory);
  } else {
    GlobalFree(memory);
    return WriteResult::kFailed;
  }
  if (!OpenWithRetries(owner_)) {
    GlobalFree(memory);
    return WriteResult::kFailed;
  }
  WriteResult result = WriteResult::kChangedMeanwhile;
  if (GetClipboardSequenceNumber() == read_sequence_) {
    result = WriteResult::kFailed;
    if (EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr) {
      memory = nullptr;  // the system's now
      result = WriteResult::kDone;
    }
  }
  CloseClipboard();
  if (memory != nullptr) GlobalFree(memory);
  return result;
}

}  // namespace pryzmol::clean_clipboard
