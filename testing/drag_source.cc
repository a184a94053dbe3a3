// A test-only program that another program's window can be dropped on: a
// small window that, once pressed with the mouse and carried, drags what the
// command line names, as a file manager or an image viewer would.
//
//   drag_source text FILE    the file's UTF-8 text
//   drag_source files PATH   a file, as a file manager offers it (its URL and name)
//   drag_source image        a small PNG picture, and nothing else
//   drag_source stalled-text FILE
//                            the file's text, but the program stops itself
//                            (SIGSTOP) when first asked for it, as a hung
//                            program would, until it is sent SIGCONT
//
// Prints "ready" once its window is up, then how the drop ended, and ends:
// "copy" when the target took it as a copy, "ignored" when it refused it, and
// "unfinished" (exit code 1) when the target never said it was done with it.
// On its standard error it says when a target comes to take a copy
// (TellWhenTargetTakes). X11 only.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "clipboard/xcb_selection.h"
#include "testing/drag_offer.h"

namespace {

// How long a target may take, after the drop, to fetch the data and say so.
constexpr int kFinishWaitMs = 5000;

// QDrag::exec returns as soon as the drop has been sent, but the target
// fetches the data only afterwards, from the XdndSelection that this process
// owns; a source that ended on the spot would leave it an empty drop. The
// target's XdndFinished is the word that it is done.
class FinishedWatch : public QAbstractNativeEventFilter {
 public:
  FinishedWatch(xcb_atom_t finished, xcb_atom_t copy, std::function<void(bool)> on_finished)
      : finished_(finished), copy_(copy), on_finished_(std::move(on_finished)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != finished_) return false;
    // The first flag says whether the target took the drop; the action is
    // the one it performed.
    on_finished_((client->data.data32[1] & 1) != 0 && client->data.data32[2] == copy_);
    return false;  // Qt needs it too, to let go of the drop's data
  }

 private:
  const xcb_atom_t finished_, copy_;
  const std::function<void(bool)> on_finished_;
};

class DragSource : public QWidget {
 public:
  explicit DragSource(std::unique_ptr<QMimeData> offer) : offer_(std::move(offer)) {
    setWindowTitle(QStringLiteral("drag source"));
    setFixedSize(120, 120);
  }

  // The target has finished with the drop, taking it as a copy or not.
  void finished(bool copied) {
    copied_ = copied;
    if (dropped_) end(copied ? "copy" : "ignored");
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton) || !offer_) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(offer_.release());  // the drag owns it now
    TellWhenTargetTakes(*drag);
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    dropped_ = true;
    if (copied_) {
      end(*copied_ ? "copy" : "ignored");
    } else if (action == Qt::IgnoreAction) {
      end("ignored");  // refused while dragging: no drop went out, so nobody will ask
    } else {
      QTimer::singleShot(kFinishWaitMs, this, [this] { end("unfinished", 1); });
    }
  }

 private:
  void end(const char* outcome, int code = 0) {
    if (ended_) return;
    ended_ = true;
    std::printf("%s\n", outcome);
    std::fflush(stdout);
    QCoreApplication::exit(code);
  }

  std::unique_ptr<QMimeData> offer_;
  bool dropped_ = false;
  bool ended_ = false;
  std::optional<bool> copied_;  // once the target has finished
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  std::unique_ptr<QMimeData> offer = DragOffer(QApplication::arguments());
  if (!x11 || !offer) {
    std::fprintf(
        stderr, "usage: drag_source text FILE | stalled-text FILE | files PATH | image (on X11)\n");
    return 2;
  }
  using pryzmol::clipboard::x11::InternAtom;
  DragSource window(std::move(offer));
  FinishedWatch watch(InternAtom(x11->connection(), "XdndFinished"),
                      InternAtom(x11->connection(), "XdndActionCopy"),
                      [&window](bool copied) { window.finished(copied); });
  app.installNativeEventFilter(&watch);
  window.move(0, 0);
  window.show();
  QTimer::singleShot(0, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}
