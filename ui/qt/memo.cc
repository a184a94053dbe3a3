#include "ui/qt/memo.h"

#include <QBrush>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "ui/qt/mime_text.h"
#include "ui/qt/off_thread_wait.h"
#ifdef PW_HAVE_WAYLAND_TEXT_READER
#include "ui/qt/wayland_drop_offer.h"
#endif
#ifdef PW_HAVE_X11_TEXT_READER
#include "ui/qt/x11_drop_time.h"
#endif

namespace pryzmol::ui::qt {
namespace {

// As long as the clipboard cleaner waits for a silent owner: a desktop offers
// to end a window that has not answered for 5 s, and a paste that takes
// longer is no paste the user still expects.
constexpr std::chrono::milliseconds kOtherProgramBound{3000};

// The document keeps blocks apart with U+2029; everybody else expects '\n'.
QString WithLineFeeds(QString raw_text) {
  raw_text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return raw_text;
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  hideSelectionWithoutFocus();
#ifdef PW_HAVE_X11_TEXT_READER
  x11::NoteDropTimes();
#endif
}

// The selection is drawn with the inactive colours while the box lacks the
// focus; matching them to the plain text hides it until the focus returns.
// Only these two roles are set, so every other colour keeps following the
// desktop's palette.
void Memo::hideSelectionWithoutFocus() {
  QPalette colours = palette();
  const QBrush base = colours.brush(QPalette::Active, QPalette::Base);
  const QBrush text = colours.brush(QPalette::Active, QPalette::Text);
  // Setting the palette sends another PaletteChange; it finds nothing to do.
  if (colours.brush(QPalette::Inactive, QPalette::Highlight) == base &&
      colours.brush(QPalette::Inactive, QPalette::HighlightedText) == text) {
    return;
  }
  colours.setBrush(QPalette::Inactive, QPalette::Highlight, base);
  colours.setBrush(QPalette::Inactive, QPalette::HighlightedText, text);
  setPalette(colours);
}

// A new desktop palette (a dark or high-contrast scheme chosen while the
// program runs) brings new text colours that the hidden selection must match.
void Memo::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) hideSelectionWithoutFocus();
}

QString Memo::text() const {
  return WithLineFeeds(document()->toRawText());
}

void Memo::replaceAllUndoably(const QString& text) {
  undo_bound_.beforePassageEdit();
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

void Memo::pasteFromClipboard() {
  paste();
}

std::optional<TextSource> Memo::otherProgramsSource(const QMimeData* source) const {
  if (!source) return std::nullopt;
  if (dropping_) {
    if (drop_from_elsewhere_) return TextSource::kDrop;
    return std::nullopt;
  }
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (source == clipboard->mimeData(QClipboard::Clipboard)) {
    if (clipboard->ownsClipboard()) return std::nullopt;
    return TextSource::kClipboard;
  }
  if (clipboard->supportsSelection() && source == clipboard->mimeData(QClipboard::Selection)) {
    if (clipboard->ownsSelection()) return std::nullopt;
    return TextSource::kPrimarySelection;
  }
  return std::nullopt;
}

bool Memo::canInsertFromMimeData(const QMimeData* source) const {
  if (const std::optional<TextSource> other = otherProgramsSource(source)) {
    // Whether the text is really there, the paste itself finds out.
    if (const std::optional<bool> may = MayHoldTextWithoutAsking(*other)) return *may;
  }
  return OffersPlainText(source);
}

std::optional<QString> Memo::awaitOtherProgramsText(TextSource source, const QMimeData* offer) {
  BoundedTextRead read = BoundedTextReadOf(source, offer);
  if (!read) return PlainTextOf(offer);
  waiting_for_text_ = true;
  const QCursor pointer = viewport()->cursor();
  viewport()->setCursor(Qt::WaitCursor);
  const WaitedRead waited = WaitOffThread(std::move(read), kOtherProgramBound);
  viewport()->setCursor(pointer);
  waiting_for_text_ = false;
  // Once the text is in: it goes where the caret was when it was asked for.
  QTimer::singleShot(0, this, &Memo::carryOutDeferred);
  switch (waited.status) {
    case WaitedRead::Status::kNoReader:
      return PlainTextOf(offer);
    case WaitedRead::Status::kAbandoned:
      return std::nullopt;
    case WaitedRead::Status::kRead:
      break;
  }
  if (waited.read.status != clipboard::TextRead::Status::kText || waited.read.utf8.empty()) {
    return std::nullopt;
  }
  return QString::fromStdString(waited.read.utf8);
}

void Memo::insertFromMimeData(const QMimeData* source) {
  if (waiting_for_text_) return;  // one text at a time
  const std::optional<TextSource> other = otherProgramsSource(source);
  const std::optional<QString> text =
      other ? awaitOtherProgramsText(*other, source) : PlainTextOf(source);
  if (!text) return;
  if (!dropping_) undo_bound_.beforePassageEdit();
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.insertText(*text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  inserted_ = true;
}

// A drop that takes nothing is refused, so that its source keeps what it
// offered.
void Memo::refuseDrop(QDropEvent* event) {
  event->ignore();
#ifdef PW_HAVE_WAYLAND_TEXT_READER
  // Qt would tell a Wayland source that the drop was done all the same.
  wayland::RefuseDrop();
#endif
}

void Memo::dropEvent(QDropEvent* event) {
  if (waiting_for_text_) {
    refuseDrop(event);
    return;
  }
  if (canInsertFromMimeData(event->mimeData())) undo_bound_.beforePassageEdit();
  const QTextCursor before = textCursor();
  dropping_ = true;
  drop_from_elsewhere_ = event->source() == nullptr;
  inserted_ = false;
  QPlainTextEdit::dropEvent(event);
  dropping_ = false;
  // Another program's text that never came leaves the caret where it was,
  // and tells the other program that nothing was taken.
  if (drop_from_elsewhere_ && !inserted_) {
    setTextCursor(before);
    refuseDrop(event);
  }
  drop_from_elsewhere_ = false;
}

bool Memo::holdsInput() const {
  // Between the end of a wait and the last deferred key, a new key would
  // overtake those before it.
  return waiting_for_text_ || (!deferred_.empty() && !carrying_out_);
}

bool Memo::deferWhileWaiting(std::function<void()> command) {
  if (!holdsInput()) return false;
  deferred_.push_back(std::move(command));
  return true;
}

void Memo::carryOutDeferred() {
  if (carrying_out_) return;
  carrying_out_ = true;
  // A deferred paste may wait in turn; keys given then queue up behind the
  // ones still here.
  while (!deferred_.empty() && !waiting_for_text_) {
    const std::function<void()> command = std::move(deferred_.front());
    deferred_.pop_front();
    command();
  }
  carrying_out_ = false;
}

bool Memo::heldBack(QEvent* event) {
  if (!holdsInput()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod: {
      std::shared_ptr<QEvent> later(event->clone());
      deferred_.push_back([this, later] { QCoreApplication::sendEvent(this, later.get()); });
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return waiting_for_text_;
    default:
      return false;
  }
}

bool Memo::event(QEvent* event) {
  if (heldBack(event)) {
    event->accept();  // not handed on to the window either
    return true;
  }
  return QPlainTextEdit::event(event);
}

bool Memo::viewportEvent(QEvent* event) {
  if (heldBack(event)) {
    event->ignore();  // a drag is refused
    return true;
  }
  return QPlainTextEdit::viewportEvent(event);
}

QMimeData* Memo::createMimeDataFromSelection() const {
  auto* mime = new QMimeData;
  mime->setText(WithLineFeeds(textCursor().selection().toRawText()));
  return mime;
}

}  // namespace pryzmol::ui::qt
