// Waiting for another program's text without holding the window: the read
// runs on a thread of its own while the event loop goes on.
#ifndef PRYZMOL_UI_QT_OFF_THREAD_WAIT_H_
#define PRYZMOL_UI_QT_OFF_THREAD_WAIT_H_

#include <chrono>
#include <optional>

#include "clipboard/text_forms.h"
#include "ui/qt/bounded_text_read.h"

namespace pryzmol::ui::qt {

struct WaitedRead {
  enum class Status {
    kRead,       // `read` holds what the read gave, in time
    kNoReader,   // the desktop offers no such read (BoundedTextRead)
    kAbandoned,  // the bound passed first, or the program is ending
  };
  Status status = Status::kAbandoned;
  clipboard::TextRead read;
};

// Runs `read` with a deadline `bound` from now and answers events meanwhile;
// returns by the bound, or as soon as the program is told to end. What the
// read gives later is dropped with its thread, which ends by the deadline.
WaitedRead WaitOffThread(BoundedTextRead read, std::chrono::milliseconds bound);

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_OFF_THREAD_WAIT_H_
