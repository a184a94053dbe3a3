// The clipboard cleaner's one job, toolkit-free: take the clipboard's text,
// apply the window's Format decision to it (with the command line's options,
// which the window does not have), and put the clean text back. The
// platform's clipboard comes in as a type with two calls:
//
//   ClipboardRead<Text> Read();       the text, as the window's paste reads it
//   WriteResult Write(Text clean);    the clean text as the clipboard's content
//
// where Text is std::string (UTF-8, Linux) or std::wstring (UTF-16, Windows).
#ifndef PRYZMOL_CLEAN_CLIPBOARD_CLEAN_CLIPBOARD_H_
#define PRYZMOL_CLEAN_CLIPBOARD_CLEAN_CLIPBOARD_H_

#include <optional>
#include <string>
#include <utility>

#include "clean_clipboard/messages.h"
#include "ui/format_command.h"

namespace pryzmol::clean_clipboard {

enum class ReadStatus {
  kText,      // text, possibly empty
  kNoText,    // nobody owns the clipboard, or it offers no text (an image, files)
  kNoAnswer,  // the owner did not hand its text over in time
  kNoAccess,  // this desktop lets no program without a focused window at the clipboard
};

template <typename Text>
struct ClipboardRead {
  ReadStatus status = ReadStatus::kNoText;
  Text text;
};

enum class WriteResult {
  kDone,
  kChangedMeanwhile,  // another program copied while we cleaned: its copy stays
  kFailed,
};

// What happened, for the exit code and the one line on standard error (empty
// when all is well).
struct Outcome {
  int exit_code = kExitOk;
  std::string message;
};

template <typename Clipboard>
Outcome CleanClipboard(Clipboard& clipboard, CleaningOptions options = {}) {
  auto read = clipboard.Read();
  switch (read.status) {
    case ReadStatus::kNoText:
      return {kExitNoText, NoTextMessage()};
    case ReadStatus::kNoAnswer:
      return {kExitNoAnswer, NoAnswerMessage()};
    case ReadStatus::kNoAccess:
      return {kExitNoAccess, NoAccessMessage()};
    case ReadStatus::kText:
      break;
  }
  // An empty text is no text to the window's paste either.
  if (read.text.empty()) return {kExitNoText, NoTextMessage()};
  auto clean = ui::FormattedText(read.text, options);
  // Too short, or nothing to change: the clipboard stays exactly as it was,
  // with its owner and every format it offers.
  if (!clean) return {};
  switch (clipboard.Write(std::move(*clean))) {
    case WriteResult::kDone:
      return {};
    case WriteResult::kChangedMeanwhile:
      return {kExitNotWritten, ChangedMeanwhileMessage()};
    case WriteResult::kFailed:
      break;
  }
  return {kExitNotWritten, CannotWriteMessage()};
}

}  // namespace pryzmol::clean_clipboard

#endif  // PRYZMOL_CLEAN_CLIPBOARD_CLEAN_CLIPBOARD_H_
