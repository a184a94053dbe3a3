// What the test-only drag sources and clipboard owner offer, from their
// command line.
#ifndef PRYZMOL_TESTING_DRAG_OFFER_H_
#define PRYZMOL_TESTING_DRAG_OFFER_H_

#include <QStringList>
#include <memory>

class QDrag;
class QMimeData;

// args: the program's arguments, its name first, then one of
//   text FILE    the file's UTF-8 text
//   rich FILE    the same, with an HTML form beside it, as a mail program offers
//   files PATH   a file, as a file manager offers it (its URL and name)
//   image        a small PNG picture, and nothing else
//   stalled-text FILE
//                the file's text, but the program stops itself (SIGSTOP)
//                when first asked for it, as a hung program would, until it
//                is sent SIGCONT
// Nothing for anything else, or a file that cannot be read.
std::unique_ptr<QMimeData> DragOffer(const QStringList& args);

// Says "a target takes a copy" on standard error whenever the window under
// the pointer comes to accept the drag as a copy: a test lets the button go
// only then, or the drop may be refused for an answer still on its way.
void TellWhenTargetTakes(QDrag& drag);

#endif  // PRYZMOL_TESTING_DRAG_OFFER_H_
